/*
 * Keeps integer settings in a public map that a test can fill or inspect directly.
 */
#pragma once
#include <map>
#include <string>

#include "platform/settings.h"

namespace platform::memory {

// Remembered choices kept in memory, for tests.
class MemorySettings : public SettingsStore {
 public:
  int readInt(const std::string& key, int fallback) override {
    auto found = values.find(key);
    // A stored 0 is returned as 0. Looking up with find keeps a read from adding the key.
    return found == values.end() ? fallback : found->second;
  }
  void writeInt(const std::string& key, int value) override { values[key] = value; }

  std::map<std::string, int> values;
};

}  // namespace platform::memory
