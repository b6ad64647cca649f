#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "stream/stream_timing.h"

// Time as the test says: the clock moves only when set, and pauses are
// recorded and return at once, except those after holdAfter pauses, which
// wait for wake() (so a stream that never connects does not spin).
class RecordingTiming : public StreamTiming {
 public:
  struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> pausesMs;
    size_t holdAfter = SIZE_MAX;
    bool awake = false;
    std::atomic<int64_t> nowUs{0};
  };

  explicit RecordingTiming(Shared& shared) : shared_(shared) {}
  int64_t nowUs() override { return shared_.nowUs.load(); }
  void pause(int ms) override {
    std::unique_lock lock(shared_.mutex);
    shared_.pausesMs.push_back(ms);
    shared_.changed.notify_all();
    if (shared_.pausesMs.size() > shared_.holdAfter) shared_.changed.wait(lock, [this] { return shared_.awake; });
  }
  void wake() override {
    std::lock_guard lock(shared_.mutex);
    shared_.awake = true;
    shared_.changed.notify_all();
  }

 private:
  Shared& shared_;
};
