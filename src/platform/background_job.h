#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/progress_reporter.h"

namespace platform {

// The worker thread behind every progress dialog: it runs the work, keeps
// the latest step and percent, and queues the tasks the work posts until
// the owning thread runs them. The owner polls (or waits) and joins.
class BackgroundJob : public ProgressReporter {
 public:
  BackgroundJob() = default;
  ~BackgroundJob() override;  // joins
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;

  void start(std::function<void(ProgressReporter&)> work);
  // Runs the tasks posted so far, on the calling thread.
  void runPosted();
  // Waits until a task is posted, the work ends or the time passes.
  void waitForActivity(int milliseconds);
  bool finished() const;
  // Waits for the work and runs what it posted last.
  void finish();
  void cancel();

  std::string step() const;
  int percent() const;

  void setStep(const std::string& text) override;
  void setPercent(int percent) override;
  bool cancelled() const override;
  void post(std::function<void()> task) override;

 private:
  mutable std::mutex mutex_;
  std::condition_variable activity_;
  std::deque<std::function<void()>> posted_;
  std::string step_;
  int percent_ = 0;
  bool cancelled_ = false;
  bool finished_ = false;
  std::thread thread_;
};

}  // namespace platform
