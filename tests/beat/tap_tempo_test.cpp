#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "beat/beat_clock.h"
#include "beat/tap_tempo.h"

namespace {

// The state after the last of the taps, and whether there was one.
bool tapAll(TapTempo& taps, std::initializer_list<int64_t> times, BeatState& out) {
  bool known = false;
  for (int64_t t : times) known = taps.tap(t, out);
  return known;
}

TEST(TapTempo, OneTapIsNoTempoAndTwoAre) {
  TapTempo taps;
  BeatState out;
  EXPECT_FALSE(taps.tap(1000000, out));
  ASSERT_TRUE(taps.tap(1500000, out));
  EXPECT_EQ(out, (BeatState{true, 1500000, 500000}));
}

TEST(TapTempo, TheTempoIsTheMeanOfTheIntervals) {
  TapTempo taps;
  BeatState out;
  // Intervals 480, 520, 500, 505 ms: 501.25 ms.
  ASSERT_TRUE(tapAll(taps, {0, 480000, 1000000, 1500000, 2005000}, out));
  EXPECT_EQ(out.periodUs, 501250);
  EXPECT_EQ(out.anchorUs, 2005000);
}

TEST(TapTempo, OnlyTheLastIntervalsCount) {
  TapTempo taps;
  BeatState out;
  // Slow taps, then more quick ones than are remembered: the quick tempo alone.
  int64_t t = 0;
  for (int i = 0; i < 3; ++i) taps.tap(t += 1000000, out);
  for (size_t i = 0; i <= TapTempo::MAX_INTERVALS; ++i) ASSERT_TRUE(taps.tap(t += 400000, out));
  EXPECT_EQ(out.periodUs, 400000);
}

TEST(TapTempo, APauseStartsOverAndTheTapStillSetsThePhase) {
  TapTempo taps;
  BeatState out;
  ASSERT_TRUE(tapAll(taps, {0, 500000, 1000000}, out));
  // 2.5 s later: the tempo stays, the beat moves to the tap.
  ASSERT_TRUE(taps.tap(3500000, out));
  EXPECT_EQ(out, (BeatState{true, 3500000, 500000}));
  // The intervals before the pause are forgotten: the next tap's alone counts.
  ASSERT_TRUE(taps.tap(3800000, out));
  EXPECT_EQ(out, (BeatState{true, 3800000, 300000}));
}

TEST(TapTempo, APauseOfExactlyTheLimitDoesNotStartOver) {
  TapTempo taps;
  BeatState out;
  ASSERT_TRUE(tapAll(taps, {0, TapTempo::TAP_RESET_US, 2 * TapTempo::TAP_RESET_US}, out));
  EXPECT_EQ(out.periodUs, TapTempo::TAP_RESET_US);
}

TEST(TapTempo, APauseBeforeAnyTempoGivesNone) {
  TapTempo taps;
  BeatState out;
  EXPECT_FALSE(tapAll(taps, {0, 2500000}, out));
  ASSERT_TRUE(taps.tap(3000000, out));
  EXPECT_EQ(out.periodUs, 500000);
}

TEST(TapTempo, ABounceIsNoTap) {
  TapTempo taps;
  BeatState out;
  EXPECT_FALSE(tapAll(taps, {1000000, 1010000}, out));
  // The bounce left no interval behind: the next tap's is the first.
  ASSERT_TRUE(taps.tap(1500000, out));
  EXPECT_EQ(out, (BeatState{true, 1500000, 500000}));
  EXPECT_FALSE(taps.tap(1500000 + MIN_BEAT_PERIOD_US - 1, out));
  ASSERT_TRUE(taps.tap(1500000 + MIN_BEAT_PERIOD_US, out));
  EXPECT_EQ(out.periodUs, (500000 + MIN_BEAT_PERIOD_US) / 2);
  taps.reset();
  EXPECT_FALSE(taps.tap(5000000, out)) << "reset forgets the tempo";
}

TEST(TapTempo, AToldTempoKeepsTheLastBeatAndTheTapsStartOver) {
  TapTempo taps;
  BeatState out;
  // None ran: the beat starts where the tempo is told.
  ASSERT_TRUE(taps.setTempo(120.0, 1000000, out));
  EXPECT_EQ(out, (BeatState{true, 1000000, 500000}));
  // 1.7 s later the last beat fell at 2.5 s; 128 BPM goes on from there.
  ASSERT_TRUE(taps.setTempo(128.0, 2700000, out));
  EXPECT_EQ(out, (BeatState{true, 2500000, 468750}));
  // A tap within the pause limit moves the beat only: no interval reaches
  // back over the told tempo.
  ASSERT_TRUE(taps.tap(3000000, out));
  EXPECT_EQ(out, (BeatState{true, 3000000, 468750}));
  ASSERT_TRUE(taps.tap(3400000, out));
  EXPECT_EQ(out.periodUs, 400000);
}

TEST(TapTempo, ATempoOutsideTheRangeIsNotTaken) {
  for (double bpm : {0.0, MIN_BPM - 0.5, MAX_BPM + 1.0, -120.0}) {
    TapTempo taps;
    BeatState out;
    EXPECT_FALSE(taps.setTempo(bpm, 1000000, out)) << bpm;
    EXPECT_FALSE(taps.tap(2000000, out)) << "no tempo was left behind by " << bpm;
  }
}

TEST(BeatClock, TapsCountOnlyWithTheTapSource) {
  BeatClock clock;
  clock.tap(0);
  clock.tap(500000);
  EXPECT_FALSE(clock.state().running);

  clock.setSource(TempoSource::TAP);
  clock.tap(1000000);
  EXPECT_FALSE(clock.state().running);
  clock.tap(1600000);
  EXPECT_EQ(clock.state(), (BeatState{true, 1600000, 600000}));
  clock.setTapTempo(100.0, 1700000);
  EXPECT_EQ(clock.state(), (BeatState{true, 1600000, 600000}));
  clock.setTapTempo(150.0, 1700000);
  EXPECT_EQ(clock.state(), (BeatState{true, 1600000, 400000}));

  // Choosing again stops the clock and forgets the taps.
  clock.setSource(TempoSource::TAP);
  EXPECT_FALSE(clock.state().running);
  clock.tap(1900000);
  EXPECT_FALSE(clock.state().running);
}

TEST(BeatClock, PublishedStatesCountOnlyFromTheChosenSource) {
  BeatClock clock;
  const BeatState midi{true, 100, 468750};
  clock.publish(TempoSource::OFF, midi);
  clock.publish(TempoSource::MIDI, midi);
  EXPECT_FALSE(clock.state().running);

  clock.setSource(TempoSource::MIDI);
  clock.publish(TempoSource::AUDIO, BeatState{true, 0, 500000});
  EXPECT_FALSE(clock.state().running);
  clock.publish(TempoSource::MIDI, midi);
  EXPECT_EQ(clock.state(), midi);
  // No tempo at all is not taken; a stop is.
  clock.publish(TempoSource::MIDI, BeatState{true, 0, 0});
  EXPECT_EQ(clock.state(), midi);
  clock.publish(TempoSource::MIDI, BeatState{false, 100, 468750});
  EXPECT_FALSE(clock.state().running);

  clock.tap(0);
  clock.tap(500000);
  clock.setTapTempo(140.0, 600000);
  EXPECT_FALSE(clock.state().running);
  clock.publish(TempoSource::MIDI, midi);
  clock.setSource(TempoSource::AUDIO);
  EXPECT_FALSE(clock.state().running);
  EXPECT_EQ(clock.source(), TempoSource::AUDIO);
}

}  // namespace
