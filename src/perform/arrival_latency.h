#pragma once
#include <algorithm>
#include <cstdint>

// How long the messages a feed takes waited between their arrival and the
// tick that took them: the worst of the last tick that took any, and the
// worst of the whole performance.
class ArrivalLatency {
 public:
  // Before a tick's messages.
  void beginTick() {
    any_ = false;
    tick_ = 0;
  }
  void took(int32_t arrivalMs, int32_t nowMs) {
    any_ = true;
    tick_ = std::max(tick_, nowMs - arrivalMs);
  }
  // After them; a tick without any leaves the figures as they were.
  void endTick() {
    if (!any_) return;
    last_ = tick_;
    max_ = std::max(max_, tick_);
  }

  int32_t lastMs() const { return last_; }
  int32_t maxMs() const { return max_; }

 private:
  bool any_ = false;
  int32_t tick_ = 0;
  int32_t last_ = 0;
  int32_t max_ = 0;
};
