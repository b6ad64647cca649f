#pragma once
#include <cstdint>

#include "beat/beat_state.h"

// The tempo and beats of a MIDI clock: 24 clocks to a quarter note, with
// start, continue, stop and song position. Arrival times jitter by the MIDI
// system's period; the tempo is smoothed so a steady clock reads within
// 0.1 BPM, and a change of tempo is followed within two beats. Called on one
// thread (the MIDI backend's); each call returns true when state() changed
// enough to be published.
class MidiClockFollower {
 public:
  bool clock(int64_t arrivalUs);
  bool start(int64_t arrivalUs);
  bool continuePlaying(int64_t arrivalUs);
  bool stop(int64_t arrivalUs);
  // Where the next continue resumes, in sixteenth notes from the song's start.
  void songPosition(uint16_t sixteenths);

  BeatState state() const { return state_; }

 private:
  BeatState state_;
};
