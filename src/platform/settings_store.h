#pragma once
#include <string>

namespace platform {

// Choices the program remembers between runs (the desktop's settings file).
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The value under key ("group/name"), or fallback when there is none.
  virtual std::string value(const std::string& key, const std::string& fallback) = 0;
  virtual void setValue(const std::string& key, const std::string& value) = 0;
};

// The store in force, or nullptr (nothing is remembered).
SettingsStore* settingsStore();
void setSettingsStore(SettingsStore* store);  // not owned

std::string readSetting(const std::string& key, const std::string& fallback);
void writeSetting(const std::string& key, const std::string& value);

}  // namespace platform
