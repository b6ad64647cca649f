/*
 * Reads and writes remembered values through the Settings found in services() on each call, so a
 * newly installed service takes effect at once. Numbers are kept as decimal text, and an empty
 * text counts as nothing remembered.
 */
#include "platform/settings.h"

#include <charconv>
#include <cstdlib>

#include "platform/home_folder.h"
#include "platform/services.h"

namespace platform {

int readSetting(const std::string& key, int fallback) {
  Settings* settings = services().settings;
  if (!settings) return fallback;
  const std::string text = settings->value(key);
  int value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one number that fits an int: "12px" stops at the p and gives fallback,
  // as does "99999999999", which is out of range.
  return text.empty() || status != std::errc() || end != text.data() + text.size() ? fallback : value;
}

void writeSetting(const std::string& key, int value) {
  if (Settings* settings = services().settings) settings->setValue(key, std::to_string(value));
}

std::string readSetting(const std::string& key, const std::string& fallback) {
  Settings* settings = services().settings;
  const std::string text = settings ? settings->value(key) : std::string();
  return text.empty() ? fallback : text;
}

void writeSetting(const std::string& key, const std::string& value) {
  if (Settings* settings = services().settings) settings->setValue(key, value);
}

std::string configFolder() {
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules say.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return std::string(config) + "/velvamix";
  const std::string home = homeFolder();
  // With no home folder known the path becomes relative to the current directory:
  // ./.config/velvamix.
  return (home.empty() ? std::string(".") : home) + "/.config/velvamix";
}

}  // namespace platform
