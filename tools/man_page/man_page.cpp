/*
 * Fills a manual page template line by line, passing the program's help through the roff
 * converters. A line that is exactly a block marker gives way to generated text; other lines are
 * copied with the version filled in.
 */
#include "man_page.h"

#include "roff_text.h"

namespace {

std::string synopsis(const ProgramHelp& program) {
  if (program.commands.empty()) return synopsisToRoff(program.help.usage);
  std::vector<std::string> usage;
  for (const auto& [name, help] : program.commands) usage.insert(usage.end(), help.usage.begin(), help.usage.end());
  return synopsisToRoff(usage);
}

std::string commandSections(const ProgramHelp& program) {
  std::string out;
  for (const auto& [name, help] : program.commands) {
    out += ".SS " + roffText(name) + "\n";
    out += synopsisToRoff(help.usage);
    // With false, headings in a command's help become bold lines and do not end its subsection.
    out += ".PP\n" + helpBodyToRoff(help.body, false);
  }
  return out;
}

}  // namespace

std::string manPage(std::string_view pageTemplate, const ProgramHelp& program) {
  std::string out;
  size_t start = 0;
  while (start < pageTemplate.size()) {
    size_t end = pageTemplate.find('\n', start);
    if (end == std::string_view::npos) end = pageTemplate.size();
    const std::string_view line = pageTemplate.substr(start, end - start);
    // After a last line without a newline this lies past the end, which stops the loop.
    start = end + 1;
    if (line == "@SYNOPSIS@") {
      out += synopsis(program);
    } else if (line == "@HELP@") {
      out += helpBodyToRoff(program.help.body, true);
    } else if (line == "@COMMANDS@") {
      out += commandSections(program);
    } else {
      std::string text(line);
      for (size_t at = text.find("@VERSION@"); at != std::string::npos; at = text.find("@VERSION@", at))
        text.replace(at, 9, program.version);
      out += text + "\n";
    }
  }
  return out;
}
