#pragma once
#include <string>
#include <vector>

// Helpers shared by the subcommands' argument parsing. Options are
// "--name VALUE" or "--name=VALUE"; "--" ends the options, so a path that
// starts with "--" can still be given.
struct CommandLine {
  std::vector<std::string> positional;
  // name (without "--") and value, in the order given; flags have no value.
  struct Option {
    std::string name;
    std::string value;
  };
  std::vector<Option> options;
  bool help = false;
};

// Splits args. valueOptions take a value, flagOptions none (besides --help
// and -h, which every subcommand knows); anything else that starts with "-"
// is a UsageError of subcommand. A lone "-" is a positional argument.
CommandLine parseCommandLine(const std::string& subcommand, const std::vector<std::string>& args,
                             const std::vector<std::string>& valueOptions,
                             const std::vector<std::string>& flagOptions = {});

// The value of an option given at most once, or "" when it is absent; given
// twice is a UsageError.
std::string singleOption(const std::string& subcommand, const CommandLine& line, const std::string& name,
                         bool* present = nullptr);
