/*
 * Runs the clip acceptance test on each path given and prints one accepted or rejected line for
 * it, with the reason after a rejected one.
 */
#include "clip_rejection_text.h"
#include "clips/clip_acceptance.h"
#include "command_line.h"
#include "platform/printable_text.h"
#include "tool_commands.h"
#include "tool_environment.h"
#include "usage.h"

int runCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
  CommandLine line = parseCommandLine("check", args, {});
  if (line.help) {
    out << usageText("check");
    return 0;
  }
  if (line.positional.empty()) throw UsageError("check", "no clip given");
  ToolEnvironment environment(&toolClipBackend());
  bool allAccepted = true;
  for (const std::string& path : line.positional) {
    const ClipAcceptance acceptance = testClipAcceptance(path);
    if (acceptance.accepted()) {
      out << "accepted " << printablePath(path) << '\n';
    } else {
      out << "rejected " << printablePath(path) << ": " << describeRejection(acceptance) << '\n';
      // One refused clip is enough for exit status 1, but the loop goes on so that the remaining
      // paths still get their lines.
      allAccepted = false;
    }
  }
  out.flush();
  return allAccepted ? 0 : 1;
}
