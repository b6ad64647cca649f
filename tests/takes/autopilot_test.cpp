/*
 * Checks how a recorded take is played back, by feeding an Autopilot chosen tick times and
 * comparing what each tick yields. The helpers build a take and collect either its key records or
 * its beat for a list of ticks; the last test drives the autopilot's own clock from a manual one.
 * Times are mostly checked right at, just before and just after a change, both for a single pass
 * and for loops.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "takes/autopilot.h"
#include "perform/constants.h"
#include "platform/clock.h"

namespace {

std::shared_ptr<const Take> takeOf(std::vector<TakeEvent> events, int32_t length) {
  auto take = std::make_shared<Take>();
  take->events = std::move(events);
  take->lengthMs = length;
  return take;
}

// The codes delivered at each tick time, down as +code, up as -code.
std::vector<std::vector<int>> run(Autopilot& pilot, const std::vector<int32_t>& ticks) {
  std::vector<std::vector<int>> out;
  for (int32_t now : ticks) {
    // A fresh, zeroed buffer each tick, so records of an earlier tick cannot pass for new ones.
    std::array<platform::KeyEventRecord, INPUT_BUFFER_SIZE> records{};
    const int count = pilot.collect(now, records.data(), INPUT_BUFFER_SIZE);
    std::vector<int> tick;
    for (int i = 0; i < count; ++i) {
      const int code = static_cast<int>(records[i].dwOfs);
      // The sign carries up or down, so a code of 0 could not show its release; the takes here use
      // codes from 2 up.
      tick.push_back(records[i].dwData & platform::KEY_DOWN_BIT ? code : -code);
    }
    out.push_back(tick);
  }
  return out;
}

TEST(Autopilot, EventsReachTheFirstTickAtOrAfterTheirTime) {
  Autopilot pilot(takeOf({{0, true, 16}, {16, true, 17}, {17, false, 16}, {50, false, 17}}, 60), false);
  // The first tick is time 0 whatever the clock says.
  const auto got = run(pilot, {5000, 5016, 5033, 5049, 5066, 6000});
  // Counted from the first tick the times are 0, 16, 33, 49, 66 and 1000. The event at 17 comes at
  // 33, and the one at 50 just misses 49 and comes at 66.
  const std::vector<std::vector<int>> want{{16}, {17}, {-16}, {}, {-17}, {}};
  EXPECT_EQ(got, want);
  EXPECT_TRUE(pilot.finished());
}

TEST(Autopilot, AFullTickLosesTheRestAsTheDeviceDoes) {
  std::vector<TakeEvent> events;
  // Five more events than one tick can deliver, all due at time 0, with codes counting up from 2
  // so that the last one kept can be named.
  for (int i = 0; i < INPUT_BUFFER_SIZE + 5; ++i) events.push_back({0, true, static_cast<uint8_t>(2 + i)});
  events.push_back({10, false, 2});
  Autopilot pilot(takeOf(events, 10), false);
  const auto got = run(pilot, {0, 16});
  EXPECT_EQ(got[0].size(), static_cast<size_t>(INPUT_BUFFER_SIZE));
  EXPECT_EQ(got[0].back(), 2 + INPUT_BUFFER_SIZE - 1);
  EXPECT_EQ(got[1], std::vector<int>{-2}) << "the lost records do not come later";
}

TEST(Autopilot, LoopStartsOverAfterTheTakesLength) {
  Autopilot pilot(takeOf({{0, true, 16}, {100, false, 16}}, 200), true);
  const auto got = run(pilot, {0, 100, 150, 200, 300, 399, 400});
  // Rounds start at 0, 200 and 400. Tick 300 is 100 into the second round and brings the release,
  // while 399 is still inside it and brings nothing.
  const std::vector<std::vector<int>> want{{16}, {-16}, {}, {16}, {-16}, {}, {16}};
  EXPECT_EQ(got, want);
  EXPECT_FALSE(pilot.finished());
  // A stall of many rounds plays one round's due events, not all of them.
  const auto late = run(pilot, {100'000'450});
  // The take has two events, so one round can yield no more than that.
  EXPECT_LE(late[0].size(), 2u);
}

// The beat of each tick, after its records, as poll asks for it.
std::vector<BeatState> beats(Autopilot& pilot, const std::vector<int32_t>& ticks) {
  std::vector<BeatState> out;
  for (int32_t now : ticks) {
    // Given no room for records, collect serves here only to bring the take to this tick before
    // the beat is asked for.
    pilot.collect(now, nullptr, 0);
    out.push_back(pilot.beat(now));
  }
  return out;
}

constexpr BeatState TAPPED{true, 1'000'000, 500'000};
constexpr BeatState FASTER{true, 1'130'000, 400'000};

std::shared_ptr<const Take> takeWithBeats() {
  auto take = std::make_shared<Take>();
  take->events = {{0, true, 16}, {100, false, 16}};
  take->lengthMs = 200;
  // The empty state at 50 stops the beat until the line at 130.
  take->beats = {{0, TAPPED}, {50, {}}, {130, FASTER}};
  return take;
}

TEST(Autopilot, EachTickPlaysByTheBeatLineInForceAtItsTime) {
  Autopilot pilot(takeWithBeats(), false);
  // These are 0, 49, 50, 129, 130 and 200 after the first tick, then far past the end, where the
  // last line stays in force.
  const auto got = beats(pilot, {7000, 7049, 7050, 7129, 7130, 7200, 99000});
  const std::vector<BeatState> want{TAPPED, TAPPED, {}, {}, FASTER, FASTER, FASTER};
  EXPECT_EQ(got, want);
}

TEST(Autopilot, ALoopsLaterRoundsMoveTheirBeatsWithTheirStart) {
  Autopilot pilot(takeWithBeats(), true);
  const auto got = beats(pilot, {0, 60, 130, 199, 200, 249, 250, 330, 400});
  // A round that starts 200 ms in has its anchor 200,000 microseconds later; the other fields stay
  // the same.
  auto shifted = [](BeatState state, int64_t ms) {
    state.anchorUs += ms * 1000;
    return state;
  };
  // Tick 330 is 130 into the second round, so it gives FASTER moved by 200. The stopped beat at
  // 250 is expected unshifted.
  const std::vector<BeatState> want{TAPPED, {}, FASTER, FASTER, shifted(TAPPED, 200), shifted(TAPPED, 200), {},
                                    shifted(FASTER, 200), shifted(TAPPED, 400)};
  EXPECT_EQ(got, want);
}

TEST(Autopilot, WithoutBeatLinesNoBeatRuns) {
  Autopilot pilot(takeOf({{0, true, 16}}, 10), true);
  for (const BeatState& state : beats(pilot, {0, 5, 10, 30})) EXPECT_EQ(state, BeatState());
}

TEST(TakeBeats, TheLastChangeAtOrBeforeATimeIsInForce) {
  // Two lines share the time 20, and the later one in the list wins. Before the first line, at 9
  // or at -1, no beat is in force.
  const std::vector<TakeBeat> lines{{10, TAPPED}, {20, {}}, {20, FASTER}, {35, TAPPED}};
  const struct {
    int64_t ms;
    BeatState state;
  } cases[] = {{-1, {}}, {0, {}}, {9, {}}, {10, TAPPED}, {19, TAPPED}, {20, FASTER}, {34, FASTER}, {35, TAPPED}, {1 << 30, TAPPED}};
  for (const auto& c : cases) EXPECT_EQ(takeBeatAt(lines, c.ms), c.state) << c.ms;
  EXPECT_EQ(takeBeatAt({}, 5), BeatState());
}

TEST(Autopilot, AnEmptyTakeNeverLoops) {
  // Looping is asked for, but a take of length 0 has no round to repeat, so it is finished before
  // the first tick.
  Autopilot pilot(takeOf({}, 0), true);
  EXPECT_FALSE(pilot.loops());
  EXPECT_TRUE(pilot.finished());
  EXPECT_EQ(run(pilot, {0, 1000}), (std::vector<std::vector<int>>{{}, {}}));
}

// The sound's first sample comes back where it was heard on the take's clock,
// mapped onto the base clock, and again with each round of a loop.
TEST(Autopilot, TheSoundStartsWhereItWasHeardAndAgainWithEachRound) {
  auto take = std::make_shared<Take>();
  take->events = {{0, true, 16}, {100, false, 16}};
  take->lengthMs = 200;
  take->start.clockMs = 10000;
  take->sound = TakeSound{"set.flac", 9'750'000, 4000, -1};  // 250 ms before the first tick
  platform::ManualClock base;
  base.ms = 3000;
  Autopilot pilot(take, true, &base);
  // The first tick, 10,000 ms on the take's clock, falls on 3000 of the base clock, so a sound
  // heard 250 ms earlier starts at 2,750,000. Tick 3216 is in the round begun at 3200, which adds
  // 200,000; 3420 is in the one begun at 3400.
  struct Tick {
    int32_t baseMs;
    int64_t soundStartUs;
  } const ticks[] = {{3000, 2'750'000}, {3150, 2'750'000}, {3216, 2'950'000}, {3420, 3'150'000}};
  EXPECT_EQ(pilot.soundStartUs(), 0) << "before the first tick";
  for (const Tick& tick : ticks) {
    base.ms = tick.baseMs;
    // beginTick comes before the clock is read, so that collect gets this tick's time.
    pilot.beginTick();
    pilot.collect(pilot.clock().nowMs(), nullptr, 0);
    EXPECT_EQ(pilot.soundStartUs(), tick.soundStartUs) << tick.baseMs;
  }
  // The autopilot was given this same take, so removing the sound here shows in its next answer.
  take->sound.reset();
  EXPECT_EQ(pilot.soundStartUs(), 0) << "a silent take";
}

}  // namespace
