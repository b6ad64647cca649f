#include "platform/pacing_clock.h"

#include <chrono>
#include <thread>

namespace platform {
namespace {

class SteadyPacingClock : public PacingClock {
 public:
  int64_t nowUs() override {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void sleepUs(int64_t us) override {
    if (us > 0) std::this_thread::sleep_for(std::chrono::microseconds(us));
  }
  void yield() override { std::this_thread::yield(); }
};

SteadyPacingClock g_steady;
PacingClock* g_clock = nullptr;

}  // namespace

PacingClock& pacingClock() { return g_clock ? *g_clock : g_steady; }
void setPacingClock(PacingClock* clock) { g_clock = clock; }

}  // namespace platform
