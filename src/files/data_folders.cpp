#include "files/data_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {
// HOME, or the account's home when HOME is unset or empty (a service or a
// cron job): a relative or empty base would put data in the working folder
// or at the root.
std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return {};
}
}  // namespace

std::string dataFolder(const std::string& sub, const std::string& noHome) {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (data && data[0] == '/') {
    base = data;
  } else {
    const std::string home = homeFolder();
    base = (home.empty() ? noHome : home) + "/.local/share";
  }
  return base + "/velvamix/" + sub;
}
