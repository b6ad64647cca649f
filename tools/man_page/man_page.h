#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "help_text.h"

// What a manual page is made of that the program itself prints.
struct ProgramHelp {
  std::string version;
  HelpText help;
  // Each command the help lists, with its own help, in the order listed.
  std::vector<std::pair<std::string, HelpText>> commands;
};

// The manual page: the template with its lines @SYNOPSIS@ (every way to
// call the program: each command's usage, or the program's own), @HELP@
// (the program's help after its usage) and @COMMANDS@ (a subsection per
// command: its usage and help) filled in, and @VERSION@ wherever it stands.
std::string manPage(std::string_view pageTemplate, const ProgramHelp& program);
