/*
 * Keeps settings in a plain map that a test can fill or inspect directly; a key never set reads as
 * an empty string and is not added.
 */
#pragma once
#include <map>
#include <string>

#include "platform/settings.h"

namespace platform::memory {

// Settings kept in memory for one test.
class MemorySettings : public Settings {
 public:
  std::string value(const std::string& key) const override {
    const auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  }
  void setValue(const std::string& key, const std::string& value) override { values[key] = value; }

  std::map<std::string, std::string> values;
};

}  // namespace platform::memory
