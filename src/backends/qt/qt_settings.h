#pragma once
#include <string>

#include "platform/settings.h"

namespace platform::qt {

// The remembered choices in QSettings' file under the config folder
// ($XDG_CONFIG_HOME/velvamix/velvamix.conf).
class QtSettings : public Settings {
 public:
  std::string value(const std::string& key) const override;
  void setValue(const std::string& key, const std::string& value) override;
};

}  // namespace platform::qt
