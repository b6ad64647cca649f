#pragma once
#include <cstdint>

namespace platform {

// The clock the frame tick is paced and measured by: steady microseconds and
// a sleep. Separate from the program clock, which counts whole milliseconds
// for the clips. Tests install a manual one.
class PacingClock {
 public:
  virtual ~PacingClock() = default;
  virtual int64_t nowUs() = 0;
  // Sleeps about us microseconds; the system may wake it somewhat later.
  virtual void sleepUs(int64_t us) = 0;
  // Gives the processor away for the shortest time the system allows.
  virtual void yield() = 0;
};

// The clock in force (never null): services().pacingClock, or a steady
// clock when none is installed.
PacingClock& pacingClock();

// A clock that moves only when told, or when slept on: a sleep moves it by the
// time asked plus oversleepUs, a yield by yieldUs.
class ManualPacingClock : public PacingClock {
 public:
  int64_t nowUs() override { return us; }
  void sleepUs(int64_t sleep) override {
    ++sleeps;
    slept += sleep;
    us += sleep + oversleepUs;
  }
  void yield() override {
    ++yields;
    us += yieldUs;
  }

  int64_t us = 0;
  int64_t oversleepUs = 0;
  int64_t yieldUs = 10;
  int sleeps = 0;
  int64_t slept = 0;
  int yields = 0;
};

}  // namespace platform
