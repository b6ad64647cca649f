#include "platform/clock.h"

#include <chrono>

namespace platform {
namespace {

class SteadyClock : public Clock {
 public:
  int32_t nowMs() override {
    auto elapsed = std::chrono::steady_clock::now() - start_;
    return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

SteadyClock& steadyClock() {
  static SteadyClock clock;  // first use is at program start-up
  return clock;
}

Clock* g_clock = nullptr;

}  // namespace

Clock& programClock() { return g_clock ? *g_clock : steadyClock(); }

void setProgramClock(Clock* clock) {
  steadyClock();
  g_clock = clock;
}

}  // namespace platform
