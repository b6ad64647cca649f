#pragma once
#include <functional>
#include <string>

#include "platform/handles.h"
#include "platform/progress_reporter.h"

namespace platform {

// Long work off the UI thread behind a modal progress dialog: which step,
// how far, and Cancel. The window it belongs to keeps repainting meanwhile.

struct ProgressRequest {
  WindowHandle owner = nullptr;
  std::string caption;  // UTF-8
};

class ProgressDialogService {
 public:
  virtual ~ProgressDialogService() = default;
  // Runs work on a worker thread of the service's own and shows the dialog
  // until work has returned and every posted task has run.
  virtual void run(const ProgressRequest& request, const std::function<void(ProgressReporter&)>& work) = 0;
};

void runWithProgress(const ProgressRequest& request, const std::function<void(ProgressReporter&)>& work);

}  // namespace platform
