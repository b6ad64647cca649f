#include "platform/settings.h"

#include <cstdlib>

namespace platform {
namespace {
Settings* g_settings = nullptr;
}

Settings* settings() { return g_settings; }
void setSettings(Settings* settings) { g_settings = settings; }

std::string configFolder() {
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules say.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return std::string(config) + "/velvamix";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/velvamix";
}

}  // namespace platform
