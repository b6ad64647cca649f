// The MIDI clock follower on synthetic arrival times: steady clocks with the
// jitter of a MIDI system, changes of tempo, stalls, and the transport.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "beat/midi_clock_follower.h"

namespace {

// JACK hands MIDI over once per period: 256 frames at 48 kHz.
constexpr double JACK_PERIOD_US = 256.0 * 1e6 / 48000.0;

enum class Jitter {
  NONE,
  JACK_PERIODS,  // each clock at the end of the period it was sent in
  RANDOM,        // late by anything up to a JACK period
};

const char* jitterName(Jitter j) {
  return j == Jitter::NONE ? "none" : j == Jitter::JACK_PERIODS ? "JACK periods" : "random";
}

// The moments a clock is sent: tempo segments of whole beats, starting at
// startUs with a clock.
struct Segment {
  double bpm;
  int beats;
};
std::vector<double> clockTimes(const std::vector<Segment>& segments, double startUs = 1e6) {
  std::vector<double> times;
  double t = startUs;
  for (const Segment& s : segments)
    for (int i = 0; i < s.beats * MidiClockFollower::CLOCKS_PER_BEAT; ++i) {
      times.push_back(t);
      t += 60e6 / s.bpm / MidiClockFollower::CLOCKS_PER_BEAT;
    }
  return times;
}

class Arrivals {
 public:
  explicit Arrivals(Jitter jitter) : jitter_(jitter) {}
  int64_t at(double sentUs) {
    switch (jitter_) {
      case Jitter::NONE: return std::llround(sentUs);
      case Jitter::JACK_PERIODS: return std::llround(std::ceil(sentUs / JACK_PERIOD_US) * JACK_PERIOD_US);
      case Jitter::RANDOM: return std::llround(sentUs + late_(rng_));
    }
    return 0;
  }

 private:
  Jitter jitter_;
  std::mt19937 rng_{23};
  std::uniform_real_distribution<double> late_{0.0, JACK_PERIOD_US};
};

// How far the published beats fall from a true beat at beatUs, the nearest
// way, in microseconds.
int64_t phaseError(const BeatState& s, double beatUs) {
  int64_t d = (std::llround(beatUs) - s.anchorUs) % s.periodUs;
  if (d < 0) d += s.periodUs;
  if (d > s.periodUs / 2) d -= s.periodUs;
  return d;
}

// Plays clocks and checks that state() changes exactly when a call says so.
struct Player {
  MidiClockFollower follower;
  int publishes = 0;

  bool clock(int64_t us) { return checked(follower.clock(us)); }
  bool checked(bool published) {
    const BeatState now = follower.state();
    EXPECT_EQ(published, !(now == last)) << "a call's answer and the state disagree";
    last = now;
    publishes += published;
    return published;
  }
  BeatState last;
};

constexpr Jitter ALL_JITTERS[] = {Jitter::NONE, Jitter::JACK_PERIODS, Jitter::RANDOM};

TEST(MidiClockFollower, ASteadyClockWithTheSystemsJitterReadsWithinATenthOfABpmAndPublishesRarely) {
  for (const double bpm : {85.0, 120.0, 140.0, 174.0, 300.0}) {
    for (const Jitter jitter : ALL_JITTERS) {
      SCOPED_TRACE(std::to_string(bpm) + " BPM, jitter " + jitterName(jitter));
      Player player;
      Arrivals arrivals(jitter);
      const std::vector<double> sent = clockTimes({{bpm, 32}});
      double worstBpm = 0;
      int64_t earliest = INT64_MAX, latest = INT64_MIN;
      int publishesBefore = 0;
      for (size_t i = 0; i < sent.size(); ++i) {
        player.clock(arrivals.at(sent[i]));
        if (i == 8 * 24) publishesBefore = player.publishes;
        if (i < 8 * 24) continue;  // settling in
        const BeatState s = player.follower.state();
        ASSERT_TRUE(s.running);
        worstBpm = std::max(worstBpm, std::fabs(s.bpm() - bpm));
        // Beats fall on the clocks that begin quarter notes, heard late by
        // the jitter.
        const int64_t late = -phaseError(s, sent[i - i % 24]);
        earliest = std::min(earliest, late);
        latest = std::max(latest, late);
      }
      EXPECT_LT(worstBpm, 0.1);
      EXPECT_GE(earliest, -1000);
      EXPECT_LE(latest, std::llround(JACK_PERIOD_US) + 1000);
      // Not at every clock, nor at every beat, once settled.
      EXPECT_LT(player.publishes - publishesBefore, 24) << "in 24 beats";
    }
  }
}

TEST(MidiClockFollower, AChangeOfTempoIsFollowedWithinTwoBeats) {
  struct Case {
    double from, to;
  } const cases[] = {{120, 140}, {140, 120}, {120, 123}, {174, 87}, {90, 180}};
  for (const Case& c : cases) {
    for (const Jitter jitter : ALL_JITTERS) {
      SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + ", jitter " + jitterName(jitter));
      Player player;
      Arrivals arrivals(jitter);
      const std::vector<double> sent = clockTimes({{c.from, 16}, {c.to, 16}});
      for (size_t i = 0; i < sent.size(); ++i) {
        player.clock(arrivals.at(sent[i]));
        const BeatState s = player.follower.state();
        const size_t sinceChange = i - 16 * 24;
        if (i < 16 * 24 || sinceChange < 2 * 24) continue;
        EXPECT_NEAR(s.bpm(), c.to, sinceChange < 8 * 24 ? 0.25 : 0.1) << sinceChange << " clocks after";
        EXPECT_LT(std::llabs(phaseError(s, sent[i - i % 24])), 8000) << sinceChange << " clocks after";
      }
    }
  }
}

TEST(MidiClockFollower, ClocksHeldUpTogetherByAStallAreNoChangeOfTempo) {
  Player player;
  const std::vector<double> sent = clockTimes({{120, 24}});
  for (size_t i = 0; i < sent.size(); ++i) {
    // From beat 8 on, eight clocks are held up until the last of them.
    const bool held = i >= 8 * 24 && i < 8 * 24 + 8;
    player.clock(std::llround(held ? sent[8 * 24 + 7] + 3000 : sent[i]));
    if (i >= 4 * 24) {
      EXPECT_NEAR(player.follower.state().bpm(), 120.0, 0.1) << i;
    }
  }
  EXPECT_LT(std::llabs(phaseError(player.follower.state(), sent[0])), 1000);
}

TEST(MidiClockFollower, StartCountsBeatsFromTheNextClockAndStopHoldsTheBeat) {
  Player player;
  const std::vector<double> sent = clockTimes({{120, 40}});
  const double clockUs = sent[1] - sent[0];
  size_t i = 0;
  auto playTo = [&](size_t end) {
    for (; i < end; ++i) player.clock(std::llround(sent[i]));
  };
  // A clock that runs before any start plays from its first clock.
  playTo(4 * 24 + 5);
  EXPECT_TRUE(player.follower.state().running);
  EXPECT_EQ(phaseError(player.follower.state(), sent[0]), 0);

  // Start between two clocks: the next one is the first beat, and it is
  // published at once.
  EXPECT_TRUE(player.checked(player.follower.start(std::llround(sent[i] - clockUs / 2))));
  EXPECT_TRUE(player.follower.state().running);
  EXPECT_LE(std::llabs(phaseError(player.follower.state(), sent[i])), 1);
  const size_t firstBeat = i;
  playTo(i + 3 * 24 + 7);
  EXPECT_LE(std::llabs(phaseError(player.follower.state(), sent[firstBeat + 3 * 24])), 1);

  // Stop: not running; the clock still keeps the tempo, unpublished.
  EXPECT_TRUE(player.checked(player.follower.stop(std::llround(sent[i] - clockUs / 2))));
  EXPECT_FALSE(player.follower.state().running);
  const int publishes = player.publishes;
  playTo(i + 2 * 24);
  EXPECT_EQ(player.publishes, publishes);

  // Continue resumes where the song stopped: 3 beats and 7 clocks in, so
  // the next beat is 17 clocks after the next clock.
  EXPECT_TRUE(player.checked(player.follower.continuePlaying(std::llround(sent[i] - clockUs / 2))));
  EXPECT_LE(std::llabs(phaseError(player.follower.state(), sent[i + 17])), 1);
  playTo(i + 30);

  // A song position while stopped: continue from sixteenth 6 (a beat and a
  // half), so the next clock is half a beat before a beat.
  player.checked(player.follower.stop(std::llround(sent[i] - clockUs / 2)));
  player.follower.songPosition(6);
  playTo(i + 5);
  EXPECT_TRUE(player.checked(player.follower.continuePlaying(std::llround(sent[i] - clockUs / 2))));
  EXPECT_LE(std::llabs(phaseError(player.follower.state(), sent[i + 12])), 1);
  playTo(i + 24);
  EXPECT_NEAR(player.follower.state().bpm(), 120.0, 0.01);
}

TEST(MidiClockFollower, AfterAPauseOfTheClockStartWaitsForTheFirstClock) {
  Player player;
  const std::vector<double> before = clockTimes({{120, 4}});
  for (double t : before) player.clock(std::llround(t));
  player.checked(player.follower.stop(std::llround(before.back() + 10000)));
  // The master sends no clock while stopped, then starts at a new tempo a
  // while later with its first clock 1 ms after the start.
  const std::vector<double> after = clockTimes({{140, 8}}, before.back() + 5e6);
  EXPECT_FALSE(player.checked(player.follower.start(std::llround(after[0] - 1000))));
  EXPECT_FALSE(player.follower.state().running);
  EXPECT_TRUE(player.clock(std::llround(after[0])));
  // The tempo known before stands in until the new clocks tell theirs.
  EXPECT_TRUE(player.follower.state().running);
  EXPECT_EQ(phaseError(player.follower.state(), after[0]), 0);
  for (size_t i = 1; i < after.size(); ++i) player.clock(std::llround(after[i]));
  EXPECT_NEAR(player.follower.state().bpm(), 140.0, 0.01);
  EXPECT_EQ(phaseError(player.follower.state(), after[0]), 0);
}

TEST(MidiClockFollower, StartBeforeAnyTempoIsKnownRunsOnceEnoughClocksFit) {
  Player player;
  EXPECT_FALSE(player.checked(player.follower.start(999000)));
  const std::vector<double> sent = clockTimes({{128, 2}});
  int firstRunning = -1;
  for (size_t i = 0; i < sent.size(); ++i) {
    if (player.clock(std::llround(sent[i])) && player.follower.state().running && firstRunning < 0)
      firstRunning = static_cast<int>(i);
  }
  EXPECT_EQ(firstRunning, MidiClockFollower::MIN_FIT_CLOCKS - 1);
  EXPECT_NEAR(player.follower.state().bpm(), 128.0, 0.01);
  EXPECT_EQ(phaseError(player.follower.state(), sent[0]), 0);
}

}  // namespace
