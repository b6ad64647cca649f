/*
 * Gives a stream worker a clock that never runs backwards and pauses that another thread can cut
 * short through a flag guarded by a mutex.
 */
#include "stream/stream_timing.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
class SteadyStreamTiming : public StreamTiming {
 public:
  int64_t nowUs() override {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void pause(int ms) override {
    std::unique_lock lock(mutex_);
    // awake_ is never reset, so a wake() that came before the pause still ends it; the predicate
    // also waits on through spurious wakeups.
    woken_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return awake_; });
  }
  void wake() override {
    {
      std::lock_guard lock(mutex_);
      awake_ = true;
    }
    woken_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  bool awake_ = false;
};
}  // namespace

std::unique_ptr<StreamTiming> steadyStreamTiming() { return std::make_unique<SteadyStreamTiming>(); }
