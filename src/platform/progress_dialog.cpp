#include "platform/progress_dialog.h"

#include "platform/background_job.h"

namespace platform {
namespace {
ProgressDialogService* g_progressDialogs = nullptr;
}

ProgressDialogService* progressDialogService() { return g_progressDialogs; }
void setProgressDialogService(ProgressDialogService* service) { g_progressDialogs = service; }

void runWithProgress(const ProgressRequest& request, const std::function<void(ProgressReporter&)>& work) {
  if (g_progressDialogs) {
    g_progressDialogs->run(request, work);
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
