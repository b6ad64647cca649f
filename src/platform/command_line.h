#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What the program was asked for on its command line.
struct ProgramOptions {
  // --output N: the display a performance shows on, 1 the first.
  std::optional<int> outputDisplay;
  // --tempo, --sync and --division as written, for this run only; the
  // program checks the words (app/beat_options.h).
  std::optional<std::string> tempo;
  std::optional<std::string> sync;
  std::optional<std::string> division;
  // --audio-input DEVICE|default, for this run only.
  std::optional<std::string> audioInput;
  // --stream URL: every performance of this run goes out live to URL (the
  // program checks it, app/stream_options.h).
  std::optional<std::string> streamUrl;
  // --osc-port N (0: no OSC) and --osc-network, over the remembered OSC
  // choice for this run only.
  std::optional<int> oscPort;
  bool oscNetwork = false;
  // The files named, as given (a keymap, or clips taken as if dropped).
  std::vector<std::string> files;
};

// The outcome of reading the command line: either the program runs with the
// options, or it ends at once with the exit code after printing the texts
// (--help and --version on the standard output, mistakes on the error
// output). Never needs a display.
struct CommandLine {
  bool run = true;
  int exitCode = 0;
  std::string standardOutput;
  std::string errorOutput;
  ProgramOptions options;
};

// Exit code of a command line the program cannot follow.
constexpr int EXIT_USAGE = 2;

}  // namespace platform
