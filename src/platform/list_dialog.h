#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/handles.h"

namespace platform {

// Small modal dialogs that pick one line of a list, or a whole number.
class ListDialogService {
 public:
  virtual ~ListDialogService() = default;
  // Shows items (UTF-8) with initial chosen; the index chosen, -1 when cancelled.
  virtual int chooseItem(WindowHandle owner, const std::string& title, const std::string& prompt,
                         const std::vector<std::string>& items, int initial) = 0;
  // Asks for a number from lowest to highest, starting at initial; nothing
  // when cancelled. Only a number in the range can be confirmed.
  virtual std::optional<int> chooseNumber(WindowHandle owner, const std::string& title, const std::string& prompt,
                                          int initial, int lowest, int highest) = 0;
};

int chooseItem(WindowHandle owner, const std::string& title, const std::string& prompt,
               const std::vector<std::string>& items, int initial);
// Without a dialog service, every number is cancelled.
std::optional<int> chooseNumber(WindowHandle owner, const std::string& title, const std::string& prompt, int initial,
                                int lowest, int highest);

}  // namespace platform
