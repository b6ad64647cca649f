/*
 * Splits a subcommand's arguments into positional ones and named options in one pass from left to
 * right, and lets callers read an option that may appear only once. Mistakes in the arguments
 * leave as a UsageError carrying the subcommand's name.
 */
#include "command_line.h"

#include <algorithm>

#include "usage.h"

namespace {
bool contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}
}  // namespace

CommandLine parseCommandLine(const std::string& subcommand, const std::vector<std::string>& args,
                             const std::vector<std::string>& valueOptions,
                             const std::vector<std::string>& flagOptions) {
  CommandLine line;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and an empty string are too short to be options and count as positional.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      line.positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      line.help = true;
      continue;
    }
    if (arg.rfind("--", 0) != 0) throw UsageError(subcommand, "unknown option " + arg);
    std::string name = arg.substr(2);
    std::string value;
    bool inlineValue = false;
    // Only the first = splits, so --name=a=b gives the value a=b.
    if (size_t equals = name.find('='); equals != std::string::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
      inlineValue = true;
    }
    if (contains(valueOptions, name)) {
      if (!inlineValue) {
        if (i + 1 >= args.size()) throw UsageError(subcommand, "--" + name + " needs a value");
        // The next argument is taken as the value whatever it looks like, even "--" or "--help";
        // ++i keeps the loop from reading it again.
        value = args[++i];
      }
      line.options.push_back({name, value});
    } else if (contains(flagOptions, name)) {
      if (inlineValue) throw UsageError(subcommand, "--" + name + " takes no value");
      line.options.push_back({name, ""});
    } else {
      throw UsageError(subcommand, "unknown option --" + name);
    }
  }
  return line;
}

std::string singleOption(const std::string& subcommand, const CommandLine& line, const std::string& name,
                         bool* present) {
  std::string value;
  bool found = false;
  for (const CommandLine::Option& option : line.options) {
    if (option.name != name) continue;
    if (found) throw UsageError(subcommand, "--" + name + " given more than once");
    found = true;
    value = option.value;
  }
  // Tells an absent option from one given an empty value, as both return an empty string.
  if (present) *present = found;
  return value;
}
