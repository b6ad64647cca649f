/*
 * Takes a program's help output apart by its layout: indents, blank lines and headings. splitHelp
 * cuts the text into lines and separates the usage entries from the body, and listedCommands then
 * reads the command names out of that body.
 */
#include "help_text.h"

#include <algorithm>
#include <cctype>

namespace {

// Trailing spaces and carriage returns are removed, so a line of blanks becomes an empty string
// and the emptiness tests further down hold for it. A newline at the very end adds no extra line.
std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// Gives npos for an empty line, which would pass for a deep indent, so callers test for emptiness
// first.
size_t indentOf(const std::string& line) { return line.find_first_not_of(' '); }

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool isLowercaseWord(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); });
}

}  // namespace

HelpText splitHelp(std::string_view text, std::string_view program) {
  const std::vector<std::string> lines = linesOf(text);
  HelpText help;
  size_t next = 0;
  if (!lines.empty() && (startsWith(lines[0], "usage: ") || startsWith(lines[0], "Usage: "))) {
    // Both spellings of the prefix are 7 characters long.
    help.usage.push_back(lines[0].substr(7));
    for (next = 1; next < lines.size() && !lines[next].empty() && indentOf(lines[next]) > 0; ++next) {
      const std::string trimmed = lines[next].substr(indentOf(lines[next]));
      // A line naming the program again is another way to call it; any
      // other indented line goes on with the one before.
      if (startsWith(trimmed, std::string(program) + " ") || trimmed == program) {
        help.usage.push_back(trimmed);
      } else {
        help.usage.back() += " " + trimmed;
      }
    }
    // The program started by a path ("build/src/app/velvamix") is named by
    // its name.
    for (std::string& usage : help.usage) {
      // For an entry without arguments this is npos, and substr then takes the whole entry.
      const size_t end = usage.find(' ');
      const std::string first = usage.substr(0, end);
      const size_t slash = first.rfind('/');
      if (slash != std::string::npos && first.substr(slash + 1) == program) usage.replace(0, first.size(), program);
    }
    while (next < lines.size() && lines[next].empty()) ++next;
  }
  // Without a usage line next is still 0 and the whole text becomes the body.
  help.body.assign(lines.begin() + static_cast<std::ptrdiff_t>(next), lines.end());
  while (!help.body.empty() && help.body.back().empty()) help.body.pop_back();
  return help;
}

std::vector<std::string> listedCommands(const HelpText& help) {
  std::vector<std::string> commands;
  bool inList = false;
  for (const std::string& line : help.body) {
    if (line.empty() || indentOf(line) == 0) {
      inList = line == "commands:" || line == "Commands:";
      continue;
    }
    if (!inList) continue;
    std::string command;
    size_t start = indentOf(line);
    // Collects lowercase words until something else comes: "  keymap show FILE" gives "keymap
    // show", because FILE fails the test. In "  check  reads a file" the double space stops it
    // after "check", before the description.
    while (start < line.size()) {
      size_t end = line.find(' ', start);
      if (end == std::string::npos) end = line.size();
      const std::string_view word = std::string_view(line).substr(start, end - start);
      if (!isLowercaseWord(word)) break;
      command += (command.empty() ? "" : " ") + std::string(word);
      start = end + 1;
      // Two spaces end the command and its arguments alike.
      if (start < line.size() && line[start] == ' ') break;
    }
    // A command listed once per form of its arguments is kept only the first time.
    if (!command.empty() && std::find(commands.begin(), commands.end(), command) == commands.end())
      commands.push_back(command);
  }
  return commands;
}
