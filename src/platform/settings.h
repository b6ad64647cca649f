#pragma once
#include <string>

namespace platform {

// Choices the program remembers between runs (not the keymap): text values
// under short keys such as "midi/input". A key never set reads as "".
class Settings {
 public:
  virtual ~Settings() = default;
  virtual std::string value(const std::string& key) const = 0;
  virtual void setValue(const std::string& key, const std::string& value) = 0;
};

// A whole number under key: fallback when nothing is remembered, the value
// cannot be read or there are no settings. Writing without settings forgets.
int readSetting(const std::string& key, int fallback);
void writeSetting(const std::string& key, int value);
// The same for text: fallback when nothing (or "") is remembered.
std::string readSetting(const std::string& key, const std::string& fallback);
inline std::string readSetting(const std::string& key, const char* fallback) {
  return readSetting(key, std::string(fallback));
}
void writeSetting(const std::string& key, const std::string& value);

// The folder for files the program keeps for the user without asking for a
// name: $XDG_CONFIG_HOME/velvamix, else ~/.config/velvamix. Not created here.
std::string configFolder();

}  // namespace platform
