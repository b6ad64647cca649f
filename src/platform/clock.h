#pragma once
#include <cstdint>

namespace platform {

// The program clock: whole milliseconds of real time since the program
// started, as a signed 32-bit count. Tests and the offline renderer install
// their own clock; with none installed a steady clock is used.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual int32_t nowMs() = 0;
  // The same clock in microseconds, where it knows them; whole milliseconds
  // otherwise.
  virtual int64_t nowUs() { return static_cast<int64_t>(nowMs()) * 1000; }
};

// The clock in force (never null): services().programClock, or a steady
// clock when none is installed.
Clock& programClock();

// A clock that only moves when told to.
class ManualClock : public Clock {
 public:
  int32_t nowMs() override { return ms; }
  int32_t ms = 0;
};

}  // namespace platform
