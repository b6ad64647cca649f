// Writes a program's manual page from its template and what the program
// prints for --help, --version and each of its commands' --help, so that the
// page lists what the program takes:
//   velvamix-man-page PROGRAM TEMPLATE OUTPUT
#include <cstdio>
#include <fstream>
#include <sstream>

#include "help_text.h"
#include "man_page.h"
#include "program_output.h"

namespace {

bool writeWhole(const std::string& path, const std::string& text) {
  // In place only once completely written.
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: velvamix-man-page PROGRAM TEMPLATE OUTPUT\n");
    return 2;
  }
  const std::string program = argv[1];
  const std::string name = program.substr(program.rfind('/') + 1);
  std::ifstream templateFile(argv[2], std::ios::binary);
  std::stringstream pageTemplate;
  pageTemplate << templateFile.rdbuf();
  if (!templateFile) {
    std::fprintf(stderr, "velvamix-man-page: cannot read %s\n", argv[2]);
    return 1;
  }

  ProgramHelp page;
  const auto help = programOutput(program, {"--help"});
  const auto version = programOutput(program, {"--version"});
  if (!help || !version) {
    std::fprintf(stderr, "velvamix-man-page: %s --help or --version failed\n", program.c_str());
    return 1;
  }
  page.help = splitHelp(*help, name);
  // "velvamix 0.92": the version is the last word.
  std::string versionLine = version->substr(0, version->find('\n'));
  page.version = versionLine.substr(versionLine.rfind(' ') + 1);
  for (const std::string& command : listedCommands(page.help)) {
    std::vector<std::string> arguments;
    std::istringstream words(command);
    for (std::string word; words >> word;) arguments.push_back(word);
    arguments.push_back("--help");
    const auto commandHelp = programOutput(program, arguments);
    if (!commandHelp) {
      std::fprintf(stderr, "velvamix-man-page: %s %s --help failed\n", program.c_str(), command.c_str());
      return 1;
    }
    page.commands.emplace_back(command, splitHelp(*commandHelp, name));
  }
  if (!writeWhole(argv[3], manPage(pageTemplate.str(), page))) {
    std::fprintf(stderr, "velvamix-man-page: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
