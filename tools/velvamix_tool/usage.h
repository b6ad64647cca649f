#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

// A command line the tool cannot follow: what is wrong, for which subcommand.
// The tool prints it with a pointer to that subcommand's --help and exits 2.
class UsageError : public std::runtime_error {
 public:
  UsageError(std::string subcommand, const std::string& what)
      : std::runtime_error(what), subcommand_(std::move(subcommand)) {}
  virtual ~UsageError() = default;
  const std::string& subcommand() const { return subcommand_; }

 private:
  std::string subcommand_;
};

constexpr int EXIT_USAGE = 2;

// The --help text of a subcommand ("check", "thumbnail", "keymap show",
// "keymap make", "render",
// "prepare", "tempo"), or of the tool itself for "".
std::string_view usageText(std::string_view subcommand);
