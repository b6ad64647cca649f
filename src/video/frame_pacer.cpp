/*
 * Holds each tick back until its due moment, sleeping first and yielding for the last stretch.
 */
#include "video/frame_pacer.h"

#include "platform/pacing_clock.h"

void FramePacer::start(int64_t intervalUs) {
  intervalUs_ = intervalUs > 0 ? intervalUs : 0;
  started_ = false;
}

void FramePacer::waitForTick(platform::PacingClock& clock) {
  if (intervalUs_ <= 0) return;
  int64_t now = clock.nowUs();
  if (!started_ || now - due_ > intervalUs_) {
    started_ = true;
    due_ = now;
  }
  for (int64_t left = due_ - now; left > 0; left = due_ - now) {
    if (left > FINISH_US) {
      clock.sleepUs(left - FINISH_US);
    } else {
      clock.yield();
    }
    now = clock.nowUs();
  }
  // Counted from the due moment, not the wake-up, so lateness does not add up.
  due_ += intervalUs_;
}
