/*
 * Checks what a recorder and the keymap's state put into a take. The fixture plays the part of the
 * polling loop: begin() opens a take, each poll() feeds one tick with its key and beat, and
 * finish() hands the result over. Beats must appear only where they change, timed from the start
 * of the take. The last test goes the other way as well, moving a keymap's state into a TakeStart
 * and from there into a second keymap.
 */
#include <gtest/gtest.h>

#include "clips/clip_player.h"
#include "perform/dik_codes.h"
#include "perform/key_slot.h"
#include "perform/keymap.h"
#include "takes/take_recorder.h"
#include "takes/take_state.h"

namespace {

// Running, with a beat every 500'000 microseconds, which is 120 beats a minute.
constexpr BeatState TAPPED{true, 1'000'000, 500'000};

class TakeRecorderBeatTest : public ::testing::Test {
 protected:
  void SetUp() override { keymap.installPresets(); }

  // One poll's calls, as the keymap makes them.
  void poll(int32_t nowMs, const BeatState& beat, bool key = false) {
    // tick() has to come first: record() and beat() are given no time, so what they note can only
    // be placed by the latest tick.
    recorder.tick(nowMs);
    if (key) recorder.record(true, DIK_Q);
    recorder.beat(beat);
  }

  Keymap keymap;
  TakeRecorder recorder;
};

TEST_F(TakeRecorderBeatTest, ABeatLineIsKeptOnlyWhereTheBeatChanged) {
  recorder.begin(keymap, "set", 0, true, {true, true, false, 8});
  BeatState stopped = TAPPED;
  stopped.running = false;
  BeatState faster = TAPPED;
  faster.periodUs = 400'000;
  poll(5000, TAPPED, true);    // a tempo from before the take: kept at its first tick
  poll(5016, TAPPED);
  poll(5033, faster);
  poll(5050, stopped);         // a stopped clock is off, whatever it held
  poll(5066, BeatState());     // and stays off
  poll(5083, faster);
  Take take;
  ASSERT_TRUE(recorder.finish(take));
  // The poll at 5000 becomes time 0, so 5033, 5050 and 5083 turn into 33, 50 and 83. The polls at
  // 5016 and 5066 bring nothing new and leave no line.
  const std::vector<TakeBeat> want{{0, TAPPED}, {33, faster}, {50, BeatState()}, {83, faster}};
  EXPECT_EQ(take.beats, want);
  EXPECT_EQ(take.start.sync, (SyncOptions{true, true, false, 8}));
}

TEST_F(TakeRecorderBeatTest, ATakeWithoutATempoHasNoBeatLinesAndTheNextTakeStartsOver) {
  recorder.begin(keymap, "set", 0, true, {});
  poll(100, BeatState(), true);
  poll(116, BeatState());
  Take take;
  ASSERT_TRUE(recorder.finish(take));
  EXPECT_TRUE(take.beats.empty());

  recorder.begin(keymap, "set", 0, true, {});
  poll(200, TAPPED, true);
  recorder.begin(keymap, "set", 0, true, {});  // the unfinished take is dropped
  poll(300, TAPPED, true);
  ASSERT_TRUE(recorder.finish(take));
  // If begin() kept the last beat it had heard, TAPPED would look unchanged in the new take and
  // its line at 0 would be missing.
  EXPECT_EQ(take.beats, (std::vector<TakeBeat>{{0, TAPPED}})) << "a new take hears the beat afresh";
}

// A layer whose loop followed the tempo starts the take with its warp, and
// a replay's keymap gets it back exactly.
TEST(TakeStateWarp, AListedLayersWarpGoesIntoTheTakeAndComesBack) {
  Keymap keymap;
  keymap.installPresets();
  keymap.assignClip(DIK_Q, "/clips/q.avi");
  keymap.assignClip(DIK_W, "/clips/w.avi");
  keymap.pressKey(DIK_Q);
  keymap.pressKey(DIK_W);
  ASSERT_EQ(keymap.layerCount, 2u);
  ClipPlayer& warped = *keymap.slotAt(DIK_W)->player;
  warped.startTime = 12.5f;
  warped.warped = true;
  // This sum and the values below are not round in binary. The checks compare them with ==, so a
  // detour through float or rounded text would fail.
  warped.speed = 0.1 + 0.7;
  warped.warpClockSeconds = 20.0 / 3.0;
  warped.warpPositionSeconds = 1e-9;

  const TakeStart start = takeStartOf(keymap);
  ASSERT_EQ(start.layers.size(), 2u);
  EXPECT_FALSE(start.layers[0].warped);
  EXPECT_EQ(start.layers[0].speed, 1.0);
  EXPECT_EQ(start.layers[1], (TakeLayer{DIK_W, 12.5f, true, 0.1 + 0.7, 20.0 / 3.0, 1e-9}));

  Keymap replay;
  replay.installPresets();
  // The clips go in before the start state, because a layer in it names only its key and not the
  // clip it plays.
  assignTakeClips(replay, takeClipsOf(keymap));
  restoreTakeStart(replay, start);
  ASSERT_EQ(replay.layerCount, 2u);
  const ClipPlayer& back = *replay.slotAt(DIK_W)->player;
  EXPECT_TRUE(back.warped);
  EXPECT_EQ(back.speed, warped.speed);
  EXPECT_EQ(back.warpClockSeconds, warped.warpClockSeconds);
  EXPECT_EQ(back.warpPositionSeconds, warped.warpPositionSeconds);
  EXPECT_FALSE(replay.slotAt(DIK_Q)->player->warped);
}

}  // namespace
