#include "app/application.h"
#include "app/globals.h"
#include "clip_diagnosis.h"
#include "command_line.h"
#include "files/file_commands.h"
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
    ClipVerdict verdict = judgeClip(*g_app->fileCommands, path);
    if (verdict.accepted) {
      out << "accepted " << path << '\n';
    } else {
      out << "rejected " << path << ": " << describeRejection(verdict) << '\n';
      allAccepted = false;
    }
  }
  out.flush();
  return allAccepted ? 0 : 1;
}
