#pragma once
#include <cstdint>
#include <string>

// What the frame tick measured of itself during one performance: a tick that
// takes longer than one refresh interval is late.
struct TickStats {
  int64_t frames = 0;
  int64_t lateFrames = 0;
  int64_t longestUs = 0;
  // Ticks in the last whole second, and where that second began.
  int framesPerSecond = 0;
  int64_t secondStartUs = 0;
  int framesThisSecond = 0;

  void reset(int64_t nowUs);
  void record(int64_t startUs, int64_t endUs, int64_t intervalUs);
};

// The line a finished performance writes to the standard error.
std::string tickSummary(const TickStats& stats);
