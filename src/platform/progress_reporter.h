#pragma once
#include <functional>
#include <string>

namespace platform {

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

}  // namespace platform
