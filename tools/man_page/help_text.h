#pragma once
#include <string>
#include <string_view>
#include <vector>

// A program's --help text, split the way a manual page shows it: the usage
// lines (one entry per way to call the program, continuation lines joined,
// "usage: " dropped, the program named by its own name rather than the path
// it was started by) and the lines after them.
struct HelpText {
  std::vector<std::string> usage;
  std::vector<std::string> body;
};

HelpText splitHelp(std::string_view text, std::string_view program);

// The commands a help text lists under its "commands:" heading, in order and
// each once: "check", "keymap show", "render" (the lowercase words before
// the first argument). Empty when it lists none.
std::vector<std::string> listedCommands(const HelpText& help);
