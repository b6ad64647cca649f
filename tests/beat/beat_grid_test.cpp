/*
 * Checks the beat grid arithmetic on hand-built beat states, without audio, a clock or a thread. A
 * grid is an anchor and a period in microseconds, extending both ways from the anchor. Tables of
 * edge cases pin down which division a time falls in, whether a tick reached a new one, how far a
 * clip's speed bends to fit whole beats, and when the lamp is lit. One test ties two of these
 * functions together by comparing starts counted tick by tick with the difference of two indices.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "beat/beat_grid.h"

namespace {

BeatState runningAt(double bpm, int64_t anchorUs) { return BeatState{true, anchorUs, beatPeriodUs(bpm)}; }

struct DivisionCase {
  const char* what;
  double bpm;
  int64_t anchorUs;
  // A note value: 4 is one beat, 1 is four beats and 16 is a quarter of a beat.
  int division;
  int64_t tUs;
  int64_t index;
};

// The index rounds towards minus infinity. With the anchor at 1000000, time 400000 lies 1.2 beats
// before it and gives -2; plain integer division would give -1 and make the divisions either side
// of the anchor share 0.
TEST(BeatGrid, DivisionIndexFollowsTheIntegerRule) {
  const DivisionCase cases[] = {
      {"at the anchor", 120, 0, 4, 0, 0},
      {"just before the next beat", 120, 0, 4, 499999, 0},
      {"exactly on the next beat", 120, 0, 4, 500000, 1},
      {"whole notes: four beats each", 120, 0, 1, 1999999, 0},
      {"whole notes: the fifth beat starts the second", 120, 0, 1, 2000000, 1},
      {"halves", 120, 0, 2, 1000000, 1},
      {"eighths", 120, 0, 8, 250000, 1},
      {"sixteenths", 120, 0, 16, 125000 * 7 + 1, 7},
      {"one microsecond before the anchor", 120, 1000000, 4, 999999, -1},
      {"a beat and a bit before the anchor", 120, 1000000, 4, 400000, -2},
      {"exactly a beat before the anchor", 120, 1000000, 4, 500000, -1},
      {"an anchor far from zero", 120, 7777777, 4, 7777777 + 3 * 500000, 3},
      // 200 BPM: 300000 us a beat, 75000 us a sixteenth.
      {"1/16 at 200 BPM, on a start", 200, 0, 16, 75000 * 13, 13},
      {"1/16 at 200 BPM, just before", 200, 0, 16, 75000 * 13 - 1, 12},
      {"1/16 at 200 BPM, before the anchor", 200, 0, 16, -1, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(divisionIndex(runningAt(c.bpm, c.anchorUs), c.division, c.tUs), c.index) << c.what;
}

struct StartedCase {
  const char* what;
  bool running;
  int division;
  // A tick covers the times after previousUs up to and including nowUs, so a boundary shared by
  // two consecutive ticks counts only in the earlier one.
  int64_t previousUs;
  int64_t nowUs;
  bool started;
};

TEST(BeatGrid, DivisionStartsInTheTickThatReachesThem) {
  // 120 BPM, beats at 0.1 s + k * 0.5 s.
  const StartedCase cases[] = {
      {"a tick that reaches the beat exactly", true, 4, 583000, 600000, true},
      {"the tick after it", true, 4, 600000, 616000, false},
      {"a tick that ends just before the beat", true, 4, 583000, 599999, false},
      {"a tick that starts exactly on the beat", true, 4, 600000, 650000, false},
      {"a long tick over several beats counts once", true, 4, 50000, 2000000, true},
      {"an eighth between beats", true, 8, 340000, 360000, true},
      {"no quarter between beats", true, 4, 340000, 360000, false},
      {"a whole note starts only every fourth beat", true, 1, 583000, 600000, false},
      {"the whole note's start", true, 1, 2083000, 2100000, true},
      {"before the anchor", true, 4, -420000, -399000, true},
      {"a stopped clock never starts one", false, 4, 583000, 600000, false},
      {"time that did not move", true, 4, 600000, 600000, false},
      {"time that went back", true, 4, 700000, 500000, false},
  };
  for (const auto& c : cases) {
    BeatState beat = runningAt(120, 100000);
    beat.running = c.running;
    EXPECT_EQ(divisionStarted(beat, c.division, c.previousUs, c.nowUs), c.started) << c.what;
  }
}

// A tick is far shorter than a sixteenth here (about 109 ms), so no tick can swallow two starts.
// The anchor at 12345 falls inside the first tick and is itself a start: the index at time 0 is
// still -1.
TEST(BeatGrid, EveryDivisionStartsOnceOverASteadyRunOfTicks) {
  // Ticks of 16.667 ms for 60 s at 137 BPM: as many starts as divisions
  // began in that span, each tick at most one.
  const BeatState beat = runningAt(137, 12345);
  for (int division : {1, 2, 4, 8, 16}) {
    int64_t previous = 0;
    int64_t starts = 0;
    for (int i = 1; i <= 3600; ++i) {
      const int64_t now = i * 16667;
      starts += divisionStarted(beat, division, previous, now) ? 1 : 0;
      previous = now;
    }
    EXPECT_EQ(starts, divisionIndex(beat, division, 3600 * 16667) - divisionIndex(beat, division, 0))
        << "1/" << division;
  }
}

struct LoopCase {
  const char* what;
  bool running;
  double bpm;
  double clipSeconds;
  // Clip length over the length it is fitted to; 1.0 also stands for a clip left alone.
  double speed;
};

TEST(BeatGrid, LoopSpeedStretchesToTheNearestPowerOfTwoOfBeats) {
  // At 120 BPM a beat is 0.5 s.
  const LoopCase cases[] = {
      {"two beats exactly", true, 120, 1.0, 1.0},
      {"a little over two beats", true, 120, 1.1, 1.1},
      {"a little under four beats", true, 120, 1.8, 0.9},
      {"three beats go to four rather than two", true, 120, 1.5 * 1.0001, 1.5 * 1.0001 / 2.0},
      {"five and a half beats go to four", true, 120, 2.75, 1.375},
      {"a short clip slowed to the bound", true, 120, 0.35, 0.7},
      {"a shorter one plays as it is", true, 120, 0.34, 1.0},
      {"sixteen beats hurried to the bound", true, 120, 8.0 * 1.4, 1.4},
      {"too far above the power below", true, 120, 8.0 * 1.41, 1.0},
      {"short of one beat is stretched to one", true, 120, 0.4, 0.8},
      {"far short of one beat plays as it is", true, 120, 0.25, 1.0},
      {"140 BPM, a four-beat clip of 1.8 s", true, 140, 1.8, 1.8e6 / (4 * 428571.0)},
      {"no clock", false, 120, 1.1, 1.0},
      {"no length", true, 120, 0.0, 1.0},
      {"a negative length", true, 120, -2.0, 1.0},
  };
  for (const auto& c : cases) {
    BeatState beat = runningAt(c.bpm, 0);
    beat.running = c.running;
    EXPECT_NEAR(loopSpeed(beat, c.clipSeconds), c.speed, 1e-6) << c.what;
  }
}

TEST(BeatGrid, TheLampIsLitForTheFirstQuarterOfEachBeat) {
  // 120 BPM with a beat at 1 s: lit in [1.0, 1.125) s, [1.5, 1.625) s, ...
  const BeatState beat = runningAt(120, 1000000);
  const struct {
    int64_t tUs;
    bool lit;
  } cases[] = {
      {1000000, true}, {1124999, true}, {1125000, false}, {1499999, false}, {1500000, true},
      // Before the anchor the beats go on the same grid.
      {500000, true}, {624999, true}, {999999, false}, {-1000000, true}, {-880000, true}, {-870000, false},
  };
  for (const auto& c : cases) EXPECT_EQ(beatLampLit(beat, c.tUs), c.lit) << c.tUs;
  BeatState stopped = beat;
  stopped.running = false;
  // The same time is lit on the running grid above, so only the running flag can turn the lamp off
  // here.
  EXPECT_FALSE(beatLampLit(stopped, 1000000));
}

}  // namespace
