#include "beat/tap_tempo.h"

bool TapTempo::tap(int64_t nowUs, BeatState& out) {
  if (!taps_.empty() && nowUs >= taps_.back() && nowUs - taps_.back() < MIN_BEAT_PERIOD_US) return false;
  // A long pause, or a clock that went back, starts the intervals over.
  if (!taps_.empty() && (nowUs - taps_.back() > TAP_RESET_US || nowUs < taps_.back())) taps_.clear();
  taps_.push_back(nowUs);
  if (taps_.size() > MAX_INTERVALS + 1) taps_.erase(taps_.begin());

  if (taps_.size() >= 2) {
    const auto intervals = static_cast<int64_t>(taps_.size() - 1);
    // Each interval lies between a bounce and a pause, so the mean is a tempo.
    last_.running = true;
    last_.periodUs = (taps_.back() - taps_.front() + intervals / 2) / intervals;
  }
  if (!last_.running) return false;
  last_.anchorUs = nowUs;
  out = last_;
  return true;
}

bool TapTempo::setTempo(double bpm, int64_t nowUs, BeatState& out) {
  if (!(bpm >= MIN_BPM && bpm <= MAX_BPM)) return false;
  if (!last_.running) {
    last_.anchorUs = nowUs;
  } else if (last_.periodUs > 0 && nowUs > last_.anchorUs) {
    last_.anchorUs += (nowUs - last_.anchorUs) / last_.periodUs * last_.periodUs;
  }
  last_.running = true;
  last_.periodUs = beatPeriodUs(bpm);
  taps_.clear();
  out = last_;
  return true;
}

void TapTempo::reset() {
  taps_.clear();
  last_ = BeatState{};
}
