#pragma once
#include <functional>
#include <string>

#include "platform/handles.h"

namespace platform {

// Long work off the UI thread behind a modal progress dialog: which step,
// how far, and Cancel. The window it belongs to keeps repainting meanwhile.

// What the work sees. Every operation may be called from the worker thread.
class ProgressReporter {
 public:
  virtual ~ProgressReporter() = default;
  // The line that says what is being done ("Preparing a.mp4 (1 of 3)").
  virtual void setStep(const std::string& text) = 0;
  virtual void setPercent(int percent) = 0;  // 0..100
  // True once the user pressed Cancel; the work stops at its next chance.
  virtual bool cancelled() const = 0;
  // Runs task on the thread that called runWithProgress, in the order
  // posted, before runWithProgress returns: results go back to the UI
  // thread this way, never by touching its objects from the worker.
  virtual void post(std::function<void()> task) = 0;
};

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

// The service in force, or nullptr: work then still runs on a worker thread,
// with nothing shown and no way to cancel.
ProgressDialogService* progressDialogService();
void setProgressDialogService(ProgressDialogService* service);  // not owned

void runWithProgress(const ProgressRequest& request, const std::function<void(ProgressReporter&)>& work);

}  // namespace platform
