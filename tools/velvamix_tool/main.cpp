/*
 * Hands the arguments, without the program name, to runTool and exits with its result.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tool_commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return runTool(args, std::cout, std::cerr);
}
