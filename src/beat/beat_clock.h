#pragma once
#include <cstdint>
#include <mutex>

#include "beat/beat_state.h"
#include "beat/tap_tempo.h"
#include "beat/tempo_source.h"

// The program's one beat clock: the chosen source and the state it last
// reported. Sources report from their own threads (MIDI, sound analysis) or
// from the tick (taps); the frame tick reads the state once per tick. No
// call waits for more than a copy under a mutex.
class BeatClock {
 public:
  // Chooses the source; the clock stops until the new source reports, and
  // taps start over.
  void setSource(TempoSource source);
  TempoSource source() const;

  // A source's newest state; ignored unless `from` is the chosen source,
  // and while running, unless its beat period is a tempo
  // (MIN_BEAT_PERIOD_US..MAX_BEAT_PERIOD_US).
  void publish(TempoSource from, const BeatState& state);
  // A tap (Tab, or the MIDI map's tap target) at nowUs of the program
  // clock; ignored unless the source is TAP.
  void tap(int64_t nowUs);
  // A tempo told to the taps (TapTempo::setTempo); ignored unless the
  // source is TAP, as a tap is.
  void setTapTempo(double bpm, int64_t nowUs);

  BeatState state() const;

 private:
  mutable std::mutex mutex_;
  TempoSource source_ = TempoSource::OFF;
  BeatState state_;
  TapTempo taps_;
};
