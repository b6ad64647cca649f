/*
 * Plays ticks at chosen times into a performing keymap and checks the beat that each poll leaves
 * behind. Taps come from Tab or from mapped MIDI messages and feed a BeatClock; a BeatFeed hooked
 * in as autopilot supplies the beat in its place, and an OrderListener hooked in as recorder
 * writes down the order of calls. Times go in as milliseconds, while the anchor and period of a
 * beat are microseconds.
 */
#include <vector>

#include <gtest/gtest.h>

#include "beat/beat_clock.h"
#include "perform/key_record_taps.h"
#include "performing_keymap_fixture.h"

namespace {

// What a replay's feed would give: no records, a fixed beat, and the times
// it was asked at.
class BeatFeed : public KeyRecordFeed {
 public:
  void beginTick() override {}
  int collect(int32_t, platform::KeyEventRecord*, int) override { return 0; }
  BeatState beat(int32_t nowMs) override {
    // Keeping the times shows that the feed is asked once per tick, with that tick's own time.
    asked.push_back(nowMs);
    return state;
  }
  BeatState state;
  std::vector<int32_t> asked;
};

// Hears the poll as the recorder does: the order of its calls.
class OrderListener : public KeyRecordListener {
 public:
  void tick(int32_t nowMs) override { calls.push_back("tick " + std::to_string(nowMs)); }
  void record(bool down, uint8_t code) override {
    calls.push_back(std::string(down ? "down " : "up ") + std::to_string(code));
  }
  void beat(const BeatState& state) override {
    calls.push_back(state.running ? "beat " + std::to_string(state.anchorUs) + " " + std::to_string(state.periodUs)
                                  : std::string("beat off"));
  }
  std::vector<std::string> calls;
};

// A performance whose beat clock is set to tap, with a note and a
// controller mapped to tap.
class KeymapPollBeatTest : public PerformingKeymapTest {
 protected:
  // The performance is started last, when the clock is already hooked in and set to tap, so the
  // first tick of a test can count taps.
  void SetUp() override {
    KeymapTest::SetUp();
    keymap.beatClock = &beatClock;
    beatClock.setSource(TempoSource::TAP);
    MidiMap map;
    map.mappings = {{MidiSource::Note, 60, MIDI_ANY_CHANNEL, MidiTarget::Tap, 0},
                    {MidiSource::Control, 64, MIDI_ANY_CHANNEL, MidiTarget::Tap, 0}};
    startPerforming(map);
  }
  // Press and release both wait for the same tick, which takes them as one tap because the release
  // does not count.
  void tabAt(int32_t atMs) {
    keys.keyDown(DIK_TAB);
    keys.keyUp(DIK_TAB);
    tick(atMs);
  }

  BeatClock beatClock;
};

TEST_F(KeymapPollBeatTest, EachPollKeepsItsTimeAndTheOneBeforeAndAPerformanceStartsWithoutOne) {
  tick(1000);
  EXPECT_EQ(keymap.tickMs, 1000);
  // previousTickMs has a meaning only while this flag is set, so a reader has to test the flag
  // first.
  EXPECT_FALSE(keymap.hasPreviousTick) << "the first tick of a performance has none before it";
  tick(1016);
  EXPECT_TRUE(keymap.hasPreviousTick);
  EXPECT_EQ(keymap.previousTickMs, 1000);
  EXPECT_EQ(keymap.tickMs, 1016);
  tick(1033);
  EXPECT_EQ(keymap.previousTickMs, 1016);

  // The next performance's first tick does not reach back into this one.
  keymap.closeKeyboard();
  keymap.openKeyboard(&instance, &window, &keys);
  tick(9000);
  EXPECT_FALSE(keymap.hasPreviousTick);
  EXPECT_EQ(keymap.tickMs, 9000);
  tick(9017);
  EXPECT_TRUE(keymap.hasPreviousTick);
  EXPECT_EQ(keymap.previousTickMs, 9000);
}

TEST_F(KeymapPollBeatTest, TabTapsTheTempoAndTheBeatOfTheTickFollowsAtOnce) {
  tick(900);
  EXPECT_FALSE(keymap.beat.running);
  tabAt(1000);
  EXPECT_FALSE(keymap.beat.running) << "one tap is no tempo yet";
  tabAt(1500);
  // Taps at 1000 and 1500 ms lie 500 ms apart: the period is 500'000 us and the anchor is the
  // later tap, 1'500'000 us.
  EXPECT_EQ(keymap.beat, (BeatState{true, 1'500'000, 500'000})) << "the tap's own tick plays by it";
  tick(1516);
  EXPECT_EQ(keymap.beat, (BeatState{true, 1'500'000, 500'000})) << "ticks without taps keep the beat";
  keys.keyDown(DIK_TAB);
  tick(2016);
  // The intervals are 500 and 516 ms, whose mean is 508 ms. Tab stays down here so that its
  // release falls into a tick of its own.
  EXPECT_EQ(keymap.beat, (BeatState{true, 2'016'000, 508'000})) << "the mean of two intervals, on the tap";
  keys.keyUp(DIK_TAB);
  tick(2100);
  EXPECT_EQ(keymap.beat.anchorUs, 2'016'000) << "letting go of Tab taps nothing";
  EXPECT_EQ(keymap.layerCount, 0u);
  EXPECT_EQ(keymap.effectCount, 0u);
}

TEST_F(KeymapPollBeatTest, ANoteOrAControllerMappedToTapTapsAsTabDoes) {
  midi.send({0x90, 60, 100});
  tick(1000);
  midi.send({0x80, 60, 0});  // the note-off taps nothing
  tick(1200);
  midi.send({0xB0, 64, 127});
  tick(1600);
  // Had the note-off at 1200 counted, the intervals would be 200 and 400 ms and the period 300 ms
  // instead of 600.
  EXPECT_EQ(keymap.beat, (BeatState{true, 1'600'000, 600'000}));
  midi.send({0xB0, 64, 0});  // the switch let go
  tick(1700);
  midi.send({0x93, 60, 1});
  tick(2200);
  // The third tap comes 600 ms after the second, so the mean stays 600 ms. A tap from the released
  // switch at 1700 would have pulled it down to 400.
  EXPECT_EQ(keymap.beat, (BeatState{true, 2'200'000, 600'000}));
}

TEST_F(KeymapPollBeatTest, AReplayPlaysByItsOwnBeatAndTabTapsNothing) {
  BeatFeed feed;
  feed.state = {true, 123'000, 400'000};
  keymap.autopilot = &feed;
  tabAt(1000);
  tabAt(1500);
  EXPECT_EQ(keymap.beat, feed.state);
  EXPECT_EQ(feed.asked, (std::vector<int32_t>{1000, 1500}));
  // With the feed unhooked the next tick asks the clock again. Two taps 500 ms apart would have
  // set it running, so a stopped beat proves that they were kept from it.
  keymap.autopilot = nullptr;
  tick(1600);
  EXPECT_FALSE(keymap.beat.running) << "the replay's Tab presses never reached the clock";
}

TEST_F(KeymapPollBeatTest, WithoutABeatClockNoBeatRuns) {
  keymap.beatClock = nullptr;
  tabAt(1000);
  tabAt(1500);
  EXPECT_EQ(keymap.beat, BeatState());
}

TEST_F(KeymapPollBeatTest, TheListenerHearsTheBeatAfterTheTicksRecords) {
  OrderListener listener;
  keymap.recorder = &listener;
  tabAt(1000);
  tabAt(1500);
  keymap.recorder = nullptr;
  // 15 is the code of Tab. The first tap gives no tempo, hence "beat off"; the second gives one
  // within its own tick, and the listener gets it after both records.
  const std::vector<std::string> want{"tick 1000", "down 15", "up 15", "beat off",
                                      "tick 1500", "down 15", "up 15", "beat 1500000 500000"};
  EXPECT_EQ(listener.calls, want);
}

}  // namespace
