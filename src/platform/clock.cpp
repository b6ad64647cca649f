/*
 * Supplies the program's time: the clock installed in services(), or else one shared steady clock
 * that counts from its first use.
 */
#include "platform/clock.h"

#include <chrono>

#include "platform/services.h"

namespace platform {
namespace {

class SteadyClock : public Clock {
 public:
  int32_t nowMs() override {
    auto elapsed = std::chrono::steady_clock::now() - start_;
    // The cast drops the fraction: 1999 microseconds read as 1 ms.
    return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  }
  int64_t nowUs() override {
    auto elapsed = std::chrono::steady_clock::now() - start_;
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

SteadyClock& steadyClock() {
  static SteadyClock clock;  // first use is at program start-up
  return clock;
}

}  // namespace

Clock& programClock() {
  // Looked up on each call, so a clock installed later takes over from the next call.
  Clock* installed = services().programClock;
  return installed ? *installed : steadyClock();
}

}  // namespace platform
