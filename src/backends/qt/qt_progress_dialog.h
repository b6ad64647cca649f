#pragma once
#include <functional>

#include "platform/progress_dialog.h"

class QWidget;

namespace platform::qt {

// A QProgressDialog, modal to its owner, over a BackgroundJob: a timer of the
// dialog's own event loop shows the job's step and percent and runs what it
// posted, so the owner keeps repainting. Cancel (or Escape, or closing the
// dialog) asks the job to stop; the dialog stays until the work has ended.
class QtProgressDialogs : public ProgressDialogService {
 public:
  using OwnerWidget = std::function<QWidget*(WindowHandle)>;
  explicit QtProgressDialogs(OwnerWidget ownerWidget = {});
  ~QtProgressDialogs() override;

  void run(const ProgressRequest& request, const std::function<void(ProgressReporter&)>& work) override;

 private:
  OwnerWidget ownerWidget_;
};

}  // namespace platform::qt
