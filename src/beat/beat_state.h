#pragma once
#include <cstdint>

// What the beat clock says at one frame tick: a moment a beat fell on and
// how long one beat (a quarter note) lasts, both in microseconds of the
// clock the keymap plays by (the program clock live, the take's clock in a
// replay or a render). Whole numbers, so a live tick and its render reach
// the same division by the same integer rule.
struct BeatState {
  bool running = false;
  int64_t anchorUs = 0;       // a beat's moment; any beat of the grid will do
  int64_t periodUs = 500000;  // one beat; 500 ms is 120 BPM

  bool operator==(const BeatState&) const = default;

  double bpm() const { return periodUs > 0 ? 60'000'000.0 / static_cast<double>(periodUs) : 0.0; }
};

// The tempi a source may report; a beat period outside is no tempo.
constexpr double MIN_BPM = 20.0;
constexpr double MAX_BPM = 400.0;
constexpr int64_t MIN_BEAT_PERIOD_US = 150000;   // 400 BPM
constexpr int64_t MAX_BEAT_PERIOD_US = 3000000;  // 20 BPM

// The beat period of a tempo, rounded to the microsecond.
inline int64_t beatPeriodUs(double bpm) {
  return bpm > 0.0 ? static_cast<int64_t>(60'000'000.0 / bpm + 0.5) : 0;
}
