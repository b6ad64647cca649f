/*
 * Builds the path as text only, without creating or checking a folder; an empty XDG_DATA_HOME
 * fails the '/' test like a relative one.
 */
#include "files/data_folders.h"

#include <cstdlib>

#include "platform/home_folder.h"

std::string dataFolder(const std::string& sub, const std::string& noHome) {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (data && data[0] == '/') {
    base = data;
  } else {
    const std::string home = platform::homeFolder();
    base = (home.empty() ? noHome : home) + "/.local/share";
  }
  return base + "/velvamix/" + sub;
}
