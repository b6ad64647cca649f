/*
 * Turns the first argument into a call of one subcommand and hands it the remaining arguments.
 * Usage errors thrown by a command, or here for an unknown name, end in one handler that writes
 * the message and returns the usage status; other exceptions pass through to the caller.
 */
#include <iostream>

#include "platform/termination_signals.h"
#include "resources/resources.h"
#include "tool_commands.h"
#include "usage.h"

int runTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // This comes first because args[0] and begin() + 1 below need at least one argument.
  if (args.empty()) {
    err << usageText("");
    return EXIT_USAGE;
  }
  const std::string& command = args[0];
  std::vector<std::string> rest(args.begin() + 1, args.end());
  std::string helpName = command;
  // Ctrl-C, a kill or a hang-up in any command leaves no temporary file.
  platform::TerminationSignals cleanupOnSignals;
  try {
    if (command == "--help" || command == "-h" || command == "help") {
      out << usageText("");
      return 0;
    }
    if (command == "--version") {
      out << "velvamix-tool " << programVersion() << "\n";
      return 0;
    }
    if (command == "check") return runCheckCommand(rest, out, err);
    if (command == "thumbnail") return runThumbnailCommand(rest, out, err);
    if (command == "keymap") return runKeymapCommand(rest, out, err);
    if (command == "prepare") return runPrepareCommand(rest, out, err);
    if (command == "render") return runRenderCommand(rest, out, err);
    if (command == "tempo") return runTempoCommand(rest, out, err);
    throw UsageError("", "unknown command \"" + command + "\"");
  } catch (const UsageError& usage) {
    // An empty subcommand drops its word and its space: "tempo" gives "velvamix-tool tempo: ..."
    // and points to 'velvamix-tool tempo --help', while "" points to 'velvamix-tool --help'.
    err << "velvamix-tool" << (usage.subcommand().empty() ? "" : " " + usage.subcommand()) << ": " << usage.what()
        << "\nTry 'velvamix-tool " << (usage.subcommand().empty() ? "" : usage.subcommand() + " ") << "--help'.\n";
    return EXIT_USAGE;
  }
}
