/*
 * Runs long work through the installed dialog service, or without one on a background job whose
 * posted tasks this thread runs while it waits.
 */
#include "platform/progress_dialog.h"

#include "platform/background_job.h"
#include "platform/services.h"

namespace platform {

void runWithProgress(const ProgressRequest& request, const std::function<void(ProgressReporter&)>& work) {
  if (ProgressDialogService* dialogs = services().progressDialogs) {
    dialogs->run(request, work);
    return;
  }
  BackgroundJob job;
  job.start(work);
  while (!job.finished()) {
    job.waitForActivity(50);
    job.runPosted();
  }
  job.finish();
}

}  // namespace platform
