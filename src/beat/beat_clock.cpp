/*
 * Holds one beat state that only the chosen source may change, with the source check and the write
 * under the same lock, so a report racing a change of source is either reset or turned away.
 */
#include "beat/beat_clock.h"

void BeatClock::setSource(TempoSource source) {
  std::lock_guard lock(mutex_);
  source_ = source;
  state_ = BeatState{};
  taps_.reset();
}

TempoSource BeatClock::source() const {
  std::lock_guard lock(mutex_);
  return source_;
}

void BeatClock::publish(TempoSource from, const BeatState& state) {
  // A running state outside the tempi a source may report is no tempo.
  if (state.running && (state.periodUs < MIN_BEAT_PERIOD_US || state.periodUs > MAX_BEAT_PERIOD_US)) return;
  std::lock_guard lock(mutex_);
  // OFF is refused even when chosen, so a stopped clock stays stopped.
  if (from != source_ || from == TempoSource::OFF) return;
  state_ = state;
}

void BeatClock::tap(int64_t nowUs) {
  std::lock_guard lock(mutex_);
  if (source_ != TempoSource::TAP) return;
  BeatState tapped;
  if (taps_.tap(nowUs, tapped)) state_ = tapped;
}

void BeatClock::setTapTempo(double bpm, int64_t nowUs) {
  std::lock_guard lock(mutex_);
  if (source_ != TempoSource::TAP) return;
  BeatState told;
  if (taps_.setTempo(bpm, nowUs, told)) state_ = told;
}

BeatState BeatClock::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}
