#pragma once
#include <string>

namespace platform {

// Choices the program remembers from one run to the next (the output
// display, the picture's fill). Nothing here can fail loudly: a value that
// cannot be read is the fallback, one that cannot be written is forgotten.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual int readInt(const std::string& key, int fallback) = 0;
  virtual void writeInt(const std::string& key, int value) = 0;
};

// The store in force, or nullptr (every read is then the fallback).
SettingsStore* settingsStore();
void setSettingsStore(SettingsStore* store);  // not owned

int readSetting(const std::string& key, int fallback);
void writeSetting(const std::string& key, int value);

}  // namespace platform
