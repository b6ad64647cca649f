#pragma once
#include <string>
#include <vector>

#include "platform/desktop_service.h"

namespace platform::memory {

// A desktop that keeps the folders it was asked to open, and answers opens.
class RecordingDesktop : public DesktopService {
 public:
  bool openFolder(const std::string& folder) override {
    opened.push_back(folder);
    return opens;
  }

  std::vector<std::string> opened;
  bool opens = true;  // false: no file manager could be started
};

}  // namespace platform::memory
