/*
 * Declares the Qt service for picking a list entry or a number, whose dialogs find their parent
 * through one lookup handed in at construction.
 */
#pragma once
#include <functional>

#include "platform/list_dialog.h"

class QWidget;

namespace platform::qt {

// The list and the number as a QInputDialog over the owner's window.
class QtListDialogs : public ListDialogService {
 public:
  using OwnerWidget = std::function<QWidget*(WindowHandle)>;
  // With an empty lookup the dialogs open without a parent.
  explicit QtListDialogs(OwnerWidget ownerWidget = {});
  ~QtListDialogs() override;

  // Returns an index into items, or -1 on cancel.
  int chooseItem(WindowHandle owner, const std::string& title, const std::string& prompt,
                 const std::vector<std::string>& items, int initial) override;
  std::optional<int> chooseNumber(WindowHandle owner, const std::string& title, const std::string& prompt,
                                  int initial, int lowest, int highest) override;

 private:
  OwnerWidget ownerWidget_;
};

}  // namespace platform::qt
