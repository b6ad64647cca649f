#include "platform/settings.h"

namespace platform {
namespace {
SettingsStore* g_store = nullptr;
}

SettingsStore* settingsStore() { return g_store; }
void setSettingsStore(SettingsStore* store) { g_store = store; }

int readSetting(const std::string& key, int fallback) { return g_store ? g_store->readInt(key, fallback) : fallback; }

void writeSetting(const std::string& key, int value) {
  if (g_store) g_store->writeInt(key, value);
}

}  // namespace platform
