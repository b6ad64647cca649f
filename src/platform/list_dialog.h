#pragma once
#include <string>
#include <vector>

#include "platform/handles.h"

namespace platform {

// A modal dialog that picks one line of a list.
class ListDialogService {
 public:
  virtual ~ListDialogService() = default;
  // Shows items (UTF-8) with initial chosen; the index chosen, -1 when cancelled.
  virtual int chooseItem(WindowHandle owner, const std::string& title, const std::string& prompt,
                         const std::vector<std::string>& items, int initial) = 0;
};

int chooseItem(WindowHandle owner, const std::string& title, const std::string& prompt,
               const std::vector<std::string>& items, int initial);

}  // namespace platform
