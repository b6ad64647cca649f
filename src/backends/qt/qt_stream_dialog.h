#pragma once
#include <functional>

#include "platform/stream_dialog.h"

class QWidget;

namespace platform::qt {

// Output > Stream... as a QDialog over the owner's window: the address, the
// picture size, the rate, the video bitrate and "stream every performance".
// Its widgets are named (url, size, rate, kbps, every, problem) for the tests.
class QtStreamDialogs : public StreamDialogService {
 public:
  using OwnerWidget = std::function<QWidget*(WindowHandle)>;
  explicit QtStreamDialogs(OwnerWidget ownerWidget = {});
  ~QtStreamDialogs() override;

  bool edit(WindowHandle owner, StreamDialogValues& values, const StreamDialogCheck& check) override;

 private:
  OwnerWidget ownerWidget_;
};

}  // namespace platform::qt
