#pragma once

#include "platform/settings_store.h"

namespace platform::qt {

// The program's settings in QSettings (organisation and application
// "velvamix": ~/.config/velvamix/velvamix.conf on Linux).
class QtSettingsStore : public SettingsStore {
 public:
  QtSettingsStore();
  ~QtSettingsStore() override;
  std::string value(const std::string& key, const std::string& fallback) override;
  void setValue(const std::string& key, const std::string& value) override;
};

}  // namespace platform::qt
