#pragma once
#include <functional>

#include "platform/list_dialog.h"

class QWidget;

namespace platform::qt {

// The list as a QInputDialog over the owner's window.
class QtListDialogs : public ListDialogService {
 public:
  using OwnerWidget = std::function<QWidget*(WindowHandle)>;
  explicit QtListDialogs(OwnerWidget ownerWidget = {});
  ~QtListDialogs() override;

  int chooseItem(WindowHandle owner, const std::string& title, const std::string& prompt,
                 const std::vector<std::string>& items, int initial) override;

 private:
  OwnerWidget ownerWidget_;
};

}  // namespace platform::qt
