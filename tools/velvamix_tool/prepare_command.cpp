/*
 * Runs the prepare subcommand: it checks the options, then works through the given paths in order,
 * with one status line per video on out and the progress on err. Wrong options are thrown as
 * UsageError before a video is looked at. A video that fails does not stop the ones after it; it
 * only turns the final status from 0 to 1.
 */
#include <filesystem>
#include <system_error>

#include "clips/clip_acceptance.h"
#include "command_line.h"
#include "files/clip_preparation.h"
#include "files/video_files.h"
#include "platform/printable_text.h"
#include "prepare_options.h"
#include "tool_commands.h"
#include "tool_environment.h"
#include "usage.h"

int runPrepareCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CommandLine line = parseCommandLine("prepare", args, {"fit", "quality", "out"}, {"all"});
  if (line.help) {
    out << usageText("prepare");
    return 0;
  }
  if (line.positional.empty()) throw UsageError("prepare", "no video, picture or folder given");
  PrepareOptions options =
      parsePrepareOptions("prepare", singleOption("prepare", line, "fit"), singleOption("prepare", line, "quality"));
  bool outGiven = false;
  // outGiven tells a missing --out, which gets the default folder, from an empty one, which is
  // refused.
  const std::string folder = singleOption("prepare", line, "out", &outGiven);
  if (outGiven && folder.empty()) throw UsageError("prepare", "--out wants a folder");
  options.folder = outGiven ? folder : defaultPreparedClipsFolder();

  // --all: clips that play as they are but whose pictures are coded from
  // others are prepared too, for faster keys.
  bool all = false;
  for (const CommandLine::Option& option : line.options) all = all || option.name == "all";

  ToolEnvironment environment(&toolClipBackend());
  bool allDone = true;
  auto prepareOne = [&](const std::string& video) {
    const ClipAcceptance acceptance = testClipAcceptance(video);
    // Acceptance alone keeps a clip unless --all is given; then an accepted clip with interFrame
    // set is prepared as well. A clip that is not accepted is prepared either way.
    if (acceptance.accepted() && !(all && acceptance.interFrame)) {
      // Flushed at once, as are the other status lines, so that a log or pipe shows each result
      // before the next, possibly long, preparation.
      out << "kept " << printablePath(video) << '\n' << std::flush;
      return;
    }
    const ClipPreparation copy = prepareWithBar(video, options, err);
    if (copy.status == platform::PrepareStatus::PREPARED) {
      out << "prepared " << printablePath(video) << " -> " << printablePath(copy.clipPath) << '\n' << std::flush;
    } else {
      out << "failed " << printablePath(video) << ": " << copy.reason << '\n' << std::flush;
      allDone = false;
    }
  };
  for (const std::string& given : line.positional) {
    std::error_code error;
    // With an error code the test does not throw. A path that does not exist counts as no folder
    // and goes to prepareOne, which gives it a status line of its own.
    if (!std::filesystem::is_directory(given, error)) {
      prepareOne(given);
      continue;
    }
    // A folder stands for what is directly in it, in name order, as a
    // folder dropped on the editor does.
    const std::vector<std::string> inside = videoFilesInFolder(given);
    // An empty folder counts as a failure, so a mistyped folder does not end with status 0.
    if (inside.empty()) {
      out << "failed " << printablePath(given) << ": no videos or pictures in the folder\n" << std::flush;
      allDone = false;
    }
    for (const std::string& video : inside) prepareOne(video);
  }
  return allDone ? 0 : 1;
}
