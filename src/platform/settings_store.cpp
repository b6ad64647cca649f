/*
 * Keeps one pointer to a store it does not own and forwards to it; while none is set, reads give
 * the fallback and writes are dropped.
 */
#include "platform/settings_store.h"

namespace platform {
namespace {
SettingsStore* g_settings = nullptr;
}

SettingsStore* settingsStore() { return g_settings; }
void setSettingsStore(SettingsStore* store) { g_settings = store; }

std::string readSetting(const std::string& key, const std::string& fallback) {
  return g_settings ? g_settings->value(key, fallback) : fallback;
}

void writeSetting(const std::string& key, const std::string& value) {
  if (g_settings) g_settings->setValue(key, value);
}

}  // namespace platform
