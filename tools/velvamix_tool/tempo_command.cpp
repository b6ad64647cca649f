/*
 * Prints one tempo line or one failure line for each sound file named, and goes on after a
 * failure, so that one bad file only changes the exit status.
 */
#include <charconv>

#include "command_line.h"
#include "platform/printable_text.h"
#include "sound_file_tempo.h"
#include "tool_commands.h"
#include "tool_environment.h"
#include "usage.h"

namespace {

// Digits after the point in the C locale's way, whatever the language.
std::string fixed(double value, int digits) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, digits).ptr;
  // to_chars writes no terminating zero, so the end it returns bounds the string.
  return std::string(text, end);
}

}  // namespace

int runTempoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
  CommandLine line = parseCommandLine("tempo", args, {});
  if (line.help) {
    out << usageText("tempo");
    return 0;
  }
  if (line.positional.empty()) throw UsageError("tempo", "no sound file given");
  // Must exist before the first estimate, which takes its decoder and onset detector from the
  // services installed here.
  ToolEnvironment environment(&toolClipBackend());
  bool allFound = true;
  for (const std::string& path : line.positional) {
    TempoEstimate estimate;
    std::string reason;
    if (estimateSoundFileTempo(path, estimate, reason)) {
      out << printablePath(path) << ": " << fixed(estimate.bpm, 1) << " BPM, first beat "
          << fixed(estimate.firstBeatSeconds, 3) << " s\n";
    } else {
      out << "failed " << printablePath(path) << ": " << printablePath(reason) << '\n';
      allFound = false;
    }
    // Each result shows at once, while the next file is still being analysed.
    out.flush();
  }
  return allFound ? 0 : 1;
}
