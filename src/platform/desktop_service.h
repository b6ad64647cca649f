#pragma once
#include <string>

namespace platform {

// The user's desktop beyond the program's own windows.
class DesktopService {
 public:
  virtual ~DesktopService() = default;
  // Shows folder in the user's file manager; false when none could be
  // started. Returns once it is started, without waiting for it.
  virtual bool openFolder(const std::string& folder) = 0;
};

// Through the service in force; false when none is installed.
bool openFolder(const std::string& folder);

}  // namespace platform
