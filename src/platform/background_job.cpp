/*
 * Runs one piece of work on its own thread and carries its results back to the owner. The work
 * reports its step, percent and tasks through the ProgressReporter calls; the owner reads them,
 * runs the tasks with runPosted and ends with finish. mutex_ guards what the two threads share.
 */
#include "platform/background_job.h"

#include <algorithm>
#include <chrono>

namespace platform {

BackgroundJob::~BackgroundJob() {
  if (thread_.joinable()) thread_.join();
}

void BackgroundJob::start(std::function<void(ProgressReporter&)> work) {
  thread_ = std::thread([this, work = std::move(work)] {
    work(*this);
    std::lock_guard lock(mutex_);
    finished_ = true;
    activity_.notify_all();
  });
}

void BackgroundJob::runPosted() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (posted_.empty()) return;
      task = std::move(posted_.front());
      posted_.pop_front();
    }
    // Runs with mutex_ released, so a task may itself post or read the job without deadlock.
    task();
  }
}

void BackgroundJob::waitForActivity(int milliseconds) {
  std::unique_lock lock(mutex_);
  // The condition is tested before sleeping, so a task posted just earlier is not missed.
  activity_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return finished_ || !posted_.empty(); });
}

bool BackgroundJob::finished() const {
  std::lock_guard lock(mutex_);
  return finished_;
}

void BackgroundJob::finish() {
  // Joining first means the work can post nothing more once runPosted starts emptying the queue.
  if (thread_.joinable()) thread_.join();
  runPosted();
}

void BackgroundJob::cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
}

std::string BackgroundJob::step() const {
  std::lock_guard lock(mutex_);
  return step_;
}

int BackgroundJob::percent() const {
  std::lock_guard lock(mutex_);
  return percent_;
}

void BackgroundJob::setStep(const std::string& text) {
  std::lock_guard lock(mutex_);
  step_ = text;
}

void BackgroundJob::setPercent(int percent) {
  std::lock_guard lock(mutex_);
  percent_ = std::clamp(percent, 0, 100);
}

bool BackgroundJob::cancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

void BackgroundJob::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  posted_.push_back(std::move(task));
  activity_.notify_all();
}

}  // namespace platform
