#pragma once
#include <map>
#include <string>

#include "platform/settings_store.h"

namespace platform::memory {

// Settings kept in a map for the length of a test.
class MemorySettingsStore : public SettingsStore {
 public:
  std::string value(const std::string& key, const std::string& fallback) override;
  void setValue(const std::string& key, const std::string& value) override;

  std::map<std::string, std::string> values;
};

}  // namespace platform::memory
