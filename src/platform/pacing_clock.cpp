/*
 * Gives the frame tick its clock: the installed service if there is one, else a shared clock on
 * std::chrono::steady_clock, which system time changes do not move.
 */
#include "platform/pacing_clock.h"

#include <chrono>
#include <thread>

#include "platform/services.h"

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

}  // namespace

PacingClock& pacingClock() {
  // Looked up at each call, so a clock installed later takes effect from the next call.
  PacingClock* installed = services().pacingClock;
  return installed ? *installed : g_steady;
}

}  // namespace platform
