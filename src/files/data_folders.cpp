#include "files/data_folders.h"

#include <cstdlib>

std::string dataFolder(const std::string& sub, const std::string& noHome) {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (data && data[0] == '/') {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    base = (home && home[0] ? std::string(home) : noHome) + "/.local/share";
  }
  return base + "/velvamix/" + sub;
}
