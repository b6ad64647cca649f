#pragma once
#include <cstdint>
#include <vector>

#include "beat/beat_state.h"
#include "platform/midi_input.h"

// The tempo and beats of a MIDI clock: 24 clocks to a quarter note, with
// start, continue, stop and song position. Arrival times jitter by the MIDI
// system's period; the tempo is smoothed so a steady clock reads within
// 0.1 BPM, and a change of tempo is followed within two beats. Called on one
// thread (the MIDI backend's); each call returns true when state() changed
// enough to be published.
//
// How: a straight line fitted to the arrival times of up to
// MAX_WINDOW_CLOCKS clocks gives the clock's period (its slope) and the
// beats' moments (the line at the clocks that start quarter notes). A clock
// far off the line (more than four times the line's scatter, at least
// MIN_BAND_US) is left out; such clocks in a row on the same side make a
// second line, which replaces the first once MIN_FIT_CLOCKS of them agree on
// it, and is dropped when a clock comes back to the first (a stall of the
// system, not a change of tempo). A pause of the clock starts the line over.
// Before any start, a running clock plays from its first clock; after a stop
// it plays again at start or continue, and the clocks in between only keep
// the tempo.
class MidiClockFollower {
 public:
  static constexpr int CLOCKS_PER_BEAT = 24;
  static constexpr int CLOCKS_PER_SIXTEENTH = 6;
  static constexpr int MAX_WINDOW_CLOCKS = 16 * CLOCKS_PER_BEAT;
  static constexpr int MIN_FIT_CLOCKS = CLOCKS_PER_BEAT / 2;
  static constexpr int64_t MIN_BAND_US = 2500;
  // A pause longer than this many clock periods (and PAUSE_MIN_US) is no
  // jitter: the clock was stopped.
  static constexpr int PAUSE_CLOCKS = 4;
  static constexpr int64_t PAUSE_MIN_US = 250000;
  // What moves the published state.
  static constexpr double PUBLISH_BPM_STEP = 0.05;
  static constexpr int64_t PUBLISH_PHASE_STEP_US = 2000;

  MidiClockFollower();

  bool clock(int64_t arrivalUs);
  bool start(int64_t arrivalUs);
  bool continuePlaying(int64_t arrivalUs);
  bool stop(int64_t arrivalUs);
  // Where the next continue resumes, in sixteenth notes from the song's start.
  void songPosition(uint16_t sixteenths);
  // Any of the above, as a MIDI input's timing listener hands it over.
  bool receive(const platform::MidiTiming& timing);

  BeatState state() const { return state_; }

 private:
  // One clock: its count since the follower began, and when it came.
  struct Point {
    int64_t clock = 0;
    int64_t us = 0;
  };
  // The line through some points: the time at any clock count.
  struct Line {
    bool valid = false;
    bool ownSlope = false;  // fitted, not borrowed from the tempo known before
    double clock0 = 0, us0 = 0, slope = 0, scatter = 0;
    double at(int64_t clock) const { return us0 + slope * static_cast<double>(clock - clock0); }
  };
  enum class Transport { FREE, PLAYING, STOPPED };

  // slopeKnown: the clock period to use when too few points fit one.
  static Line fit(const std::vector<Point>& points, double slopeKnown);
  static bool slopeIsTempo(double slope);
  double band() const;
  int64_t pauseUs() const;
  void follow(const Point& p);
  // start and continue: the next clock is songClock of the song.
  bool resume(int64_t arrivalUs, int64_t songClock);
  BeatState current() const;
  bool publish(const BeatState& next);

  std::vector<Point> window_;
  std::vector<Point> rival_;  // clocks off the line, in a row on one side
  bool rivalLate_ = false;
  Line line_;
  double slope_ = 0;  // the clock period last fitted, 0 before
  int64_t clocks_ = 0;
  int64_t lastArrivalUs_ = 0;

  Transport transport_ = Transport::FREE;
  bool songClockKnown_ = false;  // a clock has come since start or continue
  int64_t nextSongClock_ = 0;    // in clocks from the song's start
  int64_t resumeSongClock_ = 0;
  int64_t beatClock_ = 0;        // the count of the clock that began the last quarter note

  BeatState state_;
};
