#pragma once
#include <functional>

#include "platform/message_box.h"

class QWidget;

namespace platform::qt {

// Message boxes as QMessageBox: the icon, buttons and default button of the
// request; Escape and closing the box answer Cancel (OK for an OK box).
class QtMessageBoxes : public MessageBoxService {
 public:
  // ownerWidget gives the widget of a main window (nullptr: no parent).
  using OwnerWidget = std::function<QWidget*(WindowHandle)>;
  explicit QtMessageBoxes(OwnerWidget ownerWidget = {});
  ~QtMessageBoxes() override;

  int show(const MessageBoxRequest& request) override;

 private:
  OwnerWidget ownerWidget_;
};

}  // namespace platform::qt
