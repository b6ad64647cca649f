// The beat of captured sound: drum loops synthesised by the test, pushed in
// blocks as a capture hands them over, through an onset detector of the
// test's own (the rise in loudness from hop to hop) and the real tempo
// estimate.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "beat/audio_beat_tracker.h"
#include "beat/beat_clock.h"
#include "drum_loops.h"
#include "pipe_watchdog.h"
#include "platform/onset_detector.h"

namespace {

constexpr int RATE = 44100;
constexpr size_t BLOCK = 512;  // what a capture hands over at a time

// A door the analysis waits at while it is shut.
class Gate {
 public:
  void shut() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  void passThrough() {
    std::unique_lock lock(mutex_);
    waiting_ = !open_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
    waiting_ = false;
  }
  bool waitUntilSomeoneWaits() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return waiting_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = true;
  bool waiting_ = false;
};

// How much louder a hop is than the one before, on a log scale.
class LoudnessRise final : public platform::OnsetDetector {
 public:
  LoudnessRise(size_t hop, std::atomic<uint64_t>& hops, Gate& gate) : hop_(hop), hops_(hops), gate_(gate) {}
  size_t hopSize() const override { return hop_; }
  float process(const float* hop) override {
    gate_.passThrough();
    double energy = 0;
    for (size_t i = 0; i < hop_; ++i) energy += double(hop[i]) * hop[i];
    const double loudness = std::log1p(1000.0 * energy / double(hop_));
    const double rise = std::max(0.0, loudness - previous_);
    previous_ = loudness;
    hops_.fetch_add(1);
    return float(rise);
  }

 private:
  size_t hop_;
  std::atomic<uint64_t>& hops_;
  Gate& gate_;
  double previous_ = 0;
};

class TestOnsets final : public platform::OnsetDetectorBackend {
 public:
  std::unique_ptr<platform::OnsetDetector> create(int, size_t windowSize, size_t hopSize) override {
    if (refuse || hopSize == 0 || windowSize < hopSize) return nullptr;
    hop = hopSize;
    return std::make_unique<LoudnessRise>(hopSize, hops, gate);
  }
  bool refuse = false;
  size_t hop = 0;
  std::atomic<uint64_t> hops{0};
  Gate gate;
};

void waitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Music played into a tracker as a capture hands it over: blocks heard one
// after the other from a start, each delivered late by up to lateUs (as a
// loaded system delivers them). Blocks are whole hops, so every sample
// pushed is analysed.
class Stream {
 public:
  Stream(AudioBeatTracker& tracker, TestOnsets& onsets, std::vector<float> music, int64_t startUs, int64_t lateUs = 0)
      : tracker_(tracker), onsets_(onsets), music_(std::move(music)), startUs_(startUs), late_(0, lateUs),
        hopsBefore_(onsets.hops.load()) {}

  // Plays on to `seconds` of the music (and a hop past it), pausing every
  // second of sound for the analysis to catch up so nothing is dropped;
  // returns once everything up to `seconds`, the estimates included, has
  // been analysed (the analysis is then at the hop past it).
  void playTo(double seconds) {
    const size_t end = std::min(music_.size(), size_t(seconds * RATE) + BLOCK);
    while (played_ < end) {
      const size_t count = std::min(BLOCK, end - played_);
      tracker_.push(music_.data() + played_, count, heardUsOf(played_) + late_(random_));
      played_ += count;
      if ((played_ / BLOCK) % 64 == 0 || played_ == end) {
        waitUntil([&] { return (onsets_.hops.load() - hopsBefore_) * onsets_.hop >= played_ / onsets_.hop * onsets_.hop; });
      }
    }
  }
  // The heard times from here on are off by this much (a device that
  // started over).
  void jump(int64_t us) { jumpUs_ += us; }
  int64_t heardUsOf(size_t sample) const { return startUs_ + jumpUs_ + int64_t(std::llround(double(sample) * 1e6 / RATE)); }

 private:
  AudioBeatTracker& tracker_;
  TestOnsets& onsets_;
  std::vector<float> music_;
  int64_t startUs_;
  int64_t jumpUs_ = 0;
  std::uniform_int_distribution<int64_t> late_;
  uint64_t hopsBefore_;
  size_t played_ = 0;
  std::mt19937 random_{7};
};

// How far t lies from the nearest beat of a grid.
int64_t offBeatUs(const BeatState& beat, int64_t tUs) {
  int64_t d = (tUs - beat.anchorUs) % beat.periodUs;
  if (d < 0) d += beat.periodUs;
  return std::min(d, beat.periodUs - d);
}

struct Fixture {
  BeatClock clock;
  TestOnsets onsets;
  Fixture() { clock.setSource(TempoSource::AUDIO); }
};

constexpr int64_t START_US = 7'345'678;  // where the first sample was heard
constexpr double FIRST_BEAT = 0.137;     // seconds of silence before the loop's first beat
constexpr size_t FIRST_BEAT_SAMPLE = size_t(FIRST_BEAT * RATE + 0.5);
constexpr int64_t PHASE_TOLERANCE_US = 10'000;  // the drift that moves a published beat

std::vector<float> loop(DrumStyle style, double bpm, double seconds, double firstBeat = FIRST_BEAT) {
  return synthesiseDrumLoop(
      {.style = style, .bpm = bpm, .seconds = seconds, .firstBeatSeconds = firstBeat, .sampleRate = RATE, .seed = 3});
}

TEST(AudioBeatTracker, FindsTheTempoAndPutsTheBeatsWhereTheyWereHeard) {
  struct Case {
    DrumStyle style;
    double bpm;
    int64_t lateUs;
  };
  // Blocks delivered late by up to 40 ms still put the beats within 10 ms
  // of where they were heard: the lateness is not the sound's.
  const Case cases[] = {
      {DrumStyle::FOUR_ON_THE_FLOOR, 128, 0},
      {DrumStyle::FOUR_ON_THE_FLOOR, 120, 40000},
      {DrumStyle::BREAKBEAT, 100, 5000},
      {DrumStyle::SWUNG_HIP_HOP, 90, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(drumStyleName(c.style)) + " " + std::to_string(c.bpm));
    Fixture f;
    AudioBeatTracker tracker(f.clock, f.onsets, RATE);
    EXPECT_FALSE(tracker.lastState().running);
    Stream stream(tracker, f.onsets, loop(c.style, c.bpm, 12.0), START_US, c.lateUs);
    stream.playTo(12.0);

    const BeatState beat = tracker.lastState();
    ASSERT_TRUE(beat.running);
    EXPECT_NEAR(beat.bpm(), c.bpm, 0.5);
    EXPECT_LE(offBeatUs(beat, stream.heardUsOf(FIRST_BEAT_SAMPLE)), PHASE_TOLERANCE_US);
    EXPECT_EQ(f.clock.state(), beat);
    EXPECT_EQ(tracker.droppedSamples(), 0u);
  }
}

TEST(AudioBeatTracker, KeepsItsBeatSteadyAndFineWhileTheMusicKeepsItsTempo) {
  // Half a minute of one loop, looked at every second: the estimates (two a
  // second, each a few tenths of a BPM off) move the published beat only a
  // few times, and what is published ends finer than any one estimate.
  constexpr double BPM = 126;
  Fixture f;
  AudioBeatTracker tracker(f.clock, f.onsets, RATE);
  Stream stream(tracker, f.onsets, loop(DrumStyle::FOUR_ON_THE_FLOOR, BPM, 37.0), START_US, 3000);
  std::vector<BeatState> published;
  for (int second = 1; second <= 36; ++second) {
    stream.playTo(second);
    const BeatState beat = tracker.lastState();
    if (beat.running && (published.empty() || published.back() != beat)) published.push_back(beat);
  }
  ASSERT_FALSE(published.empty());
  EXPECT_LE(published.size(), 4u);
  const BeatState last = published.back();
  EXPECT_NEAR(last.bpm(), BPM, 0.1);
  EXPECT_LE(offBeatUs(last, stream.heardUsOf(FIRST_BEAT_SAMPLE)), PHASE_TOLERANCE_US);
  EXPECT_EQ(f.clock.state(), last);
}

TEST(AudioBeatTracker, FollowsANewTempo) {
  Fixture f;
  AudioBeatTracker tracker(f.clock, f.onsets, RATE);
  std::vector<float> music = loop(DrumStyle::FOUR_ON_THE_FLOOR, 120, 10.0);
  const std::vector<float> faster = loop(DrumStyle::FOUR_ON_THE_FLOOR, 140, 12.0, 0.0);
  music.insert(music.end(), faster.begin(), faster.end());
  Stream stream(tracker, f.onsets, music, START_US);
  stream.playTo(10.0);
  ASSERT_NEAR(tracker.lastState().bpm(), 120, 0.5);
  stream.playTo(22.0);
  const BeatState beat = tracker.lastState();
  EXPECT_NEAR(beat.bpm(), 140, 0.5);
  EXPECT_LE(offBeatUs(beat, stream.heardUsOf(10 * RATE)), PHASE_TOLERANCE_US);
}

TEST(AudioBeatTracker, FollowsHeardTimesThatJump) {
  // The device started over: the same music, heard a third of a second
  // later than its samples say.
  Fixture f;
  AudioBeatTracker tracker(f.clock, f.onsets, RATE);
  Stream stream(tracker, f.onsets, loop(DrumStyle::FOUR_ON_THE_FLOOR, 128, 22.0), START_US);
  stream.playTo(10.0);
  const BeatState before = tracker.lastState();
  ASSERT_LE(offBeatUs(before, stream.heardUsOf(FIRST_BEAT_SAMPLE)), PHASE_TOLERANCE_US);
  stream.jump(330'000);
  stream.playTo(22.0);
  const BeatState after = tracker.lastState();
  EXPECT_NEAR(after.bpm(), 128, 0.5);
  EXPECT_LE(offBeatUs(after, stream.heardUsOf(FIRST_BEAT_SAMPLE)), PHASE_TOLERANCE_US);
}

TEST(AudioBeatTracker, SilenceOrNoAnalysisPublishesNothing) {
  const std::vector<float> silence(8 * RATE, 0.0f);
  {
    Fixture f;
    AudioBeatTracker tracker(f.clock, f.onsets, RATE);
    Stream(tracker, f.onsets, silence, START_US).playTo(8.0);
    EXPECT_FALSE(tracker.lastState().running);
    EXPECT_FALSE(f.clock.state().running);
  }
  {
    // Nothing is analysed, so there is nothing to wait for: the pushes go
    // on all the same.
    Fixture f;
    f.onsets.refuse = true;
    AudioBeatTracker tracker(f.clock, f.onsets, RATE);
    for (size_t at = 0; at < silence.size(); at += BLOCK) tracker.push(silence.data() + at, BLOCK, START_US);
    EXPECT_FALSE(tracker.lastState().running);
  }
}

TEST(AudioBeatTracker, AFullQueueDropsAndCountsWithoutWaiting) {
  Fixture f;
  AudioBeatTracker tracker(f.clock, f.onsets, RATE);
  const std::vector<float> block(1024, 0.1f);
  // The analysis stops in its first hop; the queue behind it fills.
  f.onsets.gate.shut();
  tracker.push(block.data(), block.size(), START_US);
  ASSERT_TRUE(f.onsets.gate.waitUntilSomeoneWaits());
  constexpr int PUSHES = 400;  // more than nine seconds
  const bool prompt = finishesPromptly(
      [&] {
        for (int i = 0; i < PUSHES; ++i) tracker.push(block.data(), block.size(), START_US);
      },
      {});
  f.onsets.gate.open();
  ASSERT_TRUE(prompt);
  const uint64_t dropped = tracker.droppedSamples();
  EXPECT_GT(dropped, 0u);
  EXPECT_LT(dropped, uint64_t(PUSHES) * block.size());
  EXPECT_EQ(dropped % block.size(), 0u) << "only whole blocks are dropped";

  // Once the analysis has caught up, blocks go in again.
  const uint64_t accepted = (PUSHES + 1) * block.size() - dropped;
  waitUntil([&] { return (f.onsets.hops.load() + 2) * f.onsets.hop >= accepted; });
  Stream(tracker, f.onsets, std::vector<float>(RATE, 0.0f), START_US).playTo(1.0);
  EXPECT_EQ(tracker.droppedSamples(), dropped);
}

}  // namespace
