#pragma once
#include <cstdint>

namespace platform {
class PacingClock;
}

// Paces the frame tick where the flip does not wait for the display: one
// tick per interval, on the pacing clock. The wait sleeps most of the way and
// finishes by yielding, since a sleep can wake a little late; a tick more
// than an interval behind starts the count again instead of catching up in
// a burst.
class FramePacer {
 public:
  // The time before a tick's due moment that is finished by yielding.
  static constexpr int64_t FINISH_US = 500;

  // intervalUs <= 0 switches pacing off.
  void start(int64_t intervalUs);
  void stop() { start(0); }
  bool pacing() const { return intervalUs_ > 0; }
  int64_t intervalUs() const { return intervalUs_; }

  // Returns when the next tick is due (at once for the first tick).
  void waitForTick(platform::PacingClock& clock);

 private:
  int64_t intervalUs_ = 0;
  int64_t due_ = 0;
  bool started_ = false;
};
