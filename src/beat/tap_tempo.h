#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "beat/beat_state.h"

// Tempo from taps: the mean of the last taps' intervals, once two taps
// came; a pause of more than TAP_RESET_US starts the intervals over. Every
// tap puts a beat on its own moment. A tap sooner after the last than the
// fastest tempo allows (MIN_BEAT_PERIOD_US) is a bounce of the same key or
// pad, and not counted.
class TapTempo {
 public:
  static constexpr int64_t TAP_RESET_US = 2'000'000;
  static constexpr size_t MAX_INTERVALS = 8;

  // A tap at nowUs; true with the new state in out once there is a tempo
  // (the phase moves to the tap even when the tempo cannot be known yet
  // but was known before); false for a bounce.
  bool tap(int64_t nowUs, BeatState& out);
  // A tempo told at nowUs (MIN_BPM..MAX_BPM, else false): the beats that
  // fell go on at the new period from the last of them (from nowUs when none
  // ran), and the taps start over.
  bool setTempo(double bpm, int64_t nowUs, BeatState& out);
  void reset();

 private:
  std::vector<int64_t> taps_;
  BeatState last_;
};
