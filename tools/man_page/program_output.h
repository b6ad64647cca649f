#pragma once
#include <optional>
#include <string>
#include <vector>

// What a program prints on its standard output when started with these
// arguments, its error output left to ours; nothing when it cannot be
// started or does not exit with status 0. argv[0] is the program's name as
// the command line names it, not the path it is started from.
std::optional<std::string> programOutput(const std::string& path, const std::vector<std::string>& arguments);
