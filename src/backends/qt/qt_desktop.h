#pragma once
#include "platform/desktop_service.h"

namespace platform::qt {

// The desktop through QDesktopServices: a folder opens in whatever the
// desktop has for file: URLs of folders (xdg-open on Linux).
class QtDesktop : public DesktopService {
 public:
  bool openFolder(const std::string& folder) override;
};

}  // namespace platform::qt
