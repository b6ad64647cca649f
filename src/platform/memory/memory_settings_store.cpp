/*
 * Keeps string settings in a map, where a later write replaces the earlier one.
 */
#include "platform/memory/memory_settings_store.h"

namespace platform::memory {

std::string MemorySettingsStore::value(const std::string& key, const std::string& fallback) {
  auto it = values.find(key);
  // A stored empty string counts as a value and does not bring the fallback.
  return it == values.end() ? fallback : it->second;
}

void MemorySettingsStore::setValue(const std::string& key, const std::string& value) { values[key] = value; }

}  // namespace platform::memory
