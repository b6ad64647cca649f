#pragma once
#include <QSettings>

#include "platform/settings.h"

namespace platform::qt {

// Remembered choices in the program's QSettings (the user's configuration
// folder, under the application's name).
class QtSettings : public SettingsStore {
 public:
  int readInt(const std::string& key, int fallback) override;
  void writeInt(const std::string& key, int value) override;

 private:
  QSettings settings_;
};

}  // namespace platform::qt
