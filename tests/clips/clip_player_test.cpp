/*
 * Checks which frame a clip player picks for a clock reading, and what a frame hands to its
 * caller. Most of the clips are made of tiny frames that carry their own number in their first
 * bytes, so a test sets the clock, asks for the current frame and reads the number back. Starting
 * a player fixes its time origin, so the clock has to be set before openAndStart. From there the
 * frame follows from elapsed time, rate, scale and length, and from changes of speed.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "clips/clip_player.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "support/memory_clips.h"

namespace {

// Frames of a memory clip are 4x2 pixels whose first four bytes hold n.
std::vector<uint8_t> numberedFrame(uint32_t n) {
  // Four pixels of 3 bytes make a stride of 12, so two rows are 24 bytes and the number fits in
  // the first four.
  std::vector<uint8_t> pixels(platform::bitmapStride(4, 24) * 2);
  // The multiplication binds tighter than the shift, so byte i holds bits 8 * i and up, lowest
  // byte first. frameNumber puts them together in the same order.
  for (int i = 0; i < 4; ++i) pixels[i] = static_cast<uint8_t>(n >> 8 * i);
  return platform::memory::packBitmap(4, 2, 24, std::move(pixels));
}

uint32_t frameNumber(const ClipFrame& frame) {
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n |= uint32_t{frame.pixels[i]} << 8 * i;
  return n;
}

class ClipPlayerTest : public ::testing::Test {
 protected:
  void addClip(const std::string& path, uint32_t rate, uint32_t scale, uint32_t length) {
    // StreamInfo takes scale before rate, the other way round from this helper's parameters.
    // numberedFrame is passed as a function, so a clip of UINT32_MAX frames needs no list of them.
    clips.addClip(path, platform::StreamInfo{scale, rate, length}, numberedFrame);
  }
  // The frame number the player picks at the given clock reading.
  uint32_t frameAtClock(ClipPlayer& player, int32_t ms) {
    clock.ms = ms;
    ClipFrame frame;
    EXPECT_EQ(player.currentFrame(frame), 1);
    // UINT32_MAX stands for no frame, a number that no test here expects.
    return frame.pixels ? frameNumber(frame) : UINT32_MAX;
  }

  platform::ManualClock clock;
  platform::memory::MemoryClips clips;
  // Has to stay after clock and clips: it points at both, and members are destroyed in reverse
  // order.
  platform::ScopedServices installed{platform::servicesWith({.clips = &clips, .programClock = &clock})};
};

TEST_F(ClipPlayerTest, WorkedExamplesLoopByWallClockTime) {
  addClip("a.avi", 15, 1, 30);
  ClipPlayer player;
  clock.ms = 0;
  ASSERT_EQ(player.openAndStart("a.avi"), 1);
  // 2.5 s at 15 frames a second is 37.5, so frame 37, and 37 modulo 30 is 7. A pass lasts 2 s,
  // which makes 4.5 s the same frame.
  EXPECT_EQ(frameAtClock(player, 2500), 7u);
  EXPECT_EQ(frameAtClock(player, 4500), 7u);  // exactly one pass later

  clock.ms = 5000;
  player.start();  // the origin stays at the first start
  // 7.5 s from the first start is frame 112, and 112 modulo 30 is 22. An origin moved to 5 s would
  // give 7.
  EXPECT_EQ(frameAtClock(player, 7500), 22u);
}

TEST_F(ClipPlayerTest, NtscRateAfterOneSecond) {
  addClip("ntsc.avi", 30000, 1001, 40);
  ClipPlayer player;
  clock.ms = 0;
  ASSERT_EQ(player.openAndStart("ntsc.avi"), 1);
  // 30000 / 1001 is 29.97 frames a second, and the fraction is cut off, not rounded.
  EXPECT_EQ(frameAtClock(player, 1000), 29u);
}

struct ArithmeticCase {
  const char* what;
  int32_t startMs;
  int32_t queryMs;
  uint32_t rate;
  uint32_t scale;
  uint32_t length;
  uint32_t expected;
};

class FrameArithmeticTest : public ClipPlayerTest, public ::testing::WithParamInterface<ArithmeticCase> {};

TEST_P(FrameArithmeticTest, PicksTheFrame) {
  const ArithmeticCase& c = GetParam();
  addClip("c.avi", c.rate, c.scale, c.length);
  ClipPlayer player;
  // The start reading becomes the origin, so it must be set before the player starts.
  clock.ms = c.startMs;
  ASSERT_EQ(player.openAndStart("c.avi"), 1);
  EXPECT_EQ(frameAtClock(player, c.queryMs), c.expected) << c.what;
}

// In the wrapping case, 10 s before the origin is frame -150. As an unsigned 32-bit number that is
// 4294967146, and modulo 30 it gives 16, where a signed remainder would give 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameArithmeticTest,
    ::testing::Values(
        ArithmeticCase{"rate 0 stays on frame 0", 0, 98765, 0, 1, 30, 0},
        ArithmeticCase{"scale 0 stays on frame 0", 0, 98765, 15, 0, 30, 0},
        // 0.001f is 0.001000000047...: after 1000 s at 100000 frames/s that is 4 frames.
        ArithmeticCase{"the 0.001 constant is single precision", 0, 1000000, 100000, 1, UINT32_MAX, 100000004},
        // The origin is kept as a float: 16777.026 s is stored as 16777.025390625.
        ArithmeticCase{"the start time is a float", 16777026, 16778026, 1000, 1, UINT32_MAX, 999},
        ArithmeticCase{"beyond 2^32 only the low 32 bits count", 0, 2000, 4000000000u, 1, UINT32_MAX, 3705033083u},
        ArithmeticCase{"a clock behind the origin wraps unsigned", 10000, 0, 15, 1, 30, 16},
        ArithmeticCase{"after many passes still in range", 0, std::numeric_limits<int32_t>::max(), 30000, 1001, 7,
                       3}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so the spaces and
      // points are dropped. The descriptions must still differ after that, as test names have to
      // be unique.
      std::string name;
      for (const char* p = info.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

TEST_F(ClipPlayerTest, EmptyStreamFailsEveryQuery) {
  addClip("empty.avi", 15, 1, 0);
  ClipPlayer player;
  // A stream without frames opens normally. With length 0 there is no frame to loop over, so the
  // failure comes with the query.
  ASSERT_EQ(player.openAndStart("empty.avi"), 1);
  ClipFrame frame;
  EXPECT_EQ(player.currentFrame(frame), 0);
  EXPECT_EQ(frame.header, nullptr);
}

TEST_F(ClipPlayerTest, MissingClipStartsButYieldsNoFrame) {
  ClipPlayer player;
  clock.ms = 1234;
  EXPECT_EQ(player.openAndStart("missing.avi"), 0);
  // The player counts as started although the open failed, so callers must go by the return value
  // and not by this flag.
  EXPECT_TRUE(player.started);
  ClipFrame frame;
  EXPECT_EQ(player.currentFrame(frame), 0);
  EXPECT_EQ(player.frameAt(0, frame), 0);
  EXPECT_EQ(frame.header, nullptr);
}

TEST_F(ClipPlayerTest, NoBackendFailsTheOpen) {
  // Takes the place of the fixture's services until the end of the test, with a clock but no clip
  // backend.
  platform::ScopedServices withoutClips({.programClock = &clock});
  ClipPlayer player;
  EXPECT_EQ(player.open("a.avi"), 0);
}

TEST_F(ClipPlayerTest, MissingFrameLeavesTheCallersFrameAlone) {
  // The header promises 30 frames but only one is there, so frame 5 is within the length and still
  // can't be read.
  clips.addClip("short.avi", platform::StreamInfo{1, 15, 30}, {numberedFrame(0)});
  ClipPlayer player;
  ASSERT_EQ(player.open("short.avi"), 1);
  ClipFrame frame;
  ASSERT_EQ(player.frameAt(0, frame), 1);
  ClipFrame kept = frame;
  EXPECT_EQ(player.frameAt(5, frame), 0);
  EXPECT_EQ(frame.header, kept.header);
  EXPECT_EQ(frame.pixels, kept.pixels);
}

TEST_F(ClipPlayerTest, FrameCarriesHeaderPixelsAndSize) {
  addClip("a.avi", 15, 1, 30);
  ClipPlayer player;
  ASSERT_EQ(player.open("a.avi"), 1);
  EXPECT_EQ(player.streamInfo.dwRate, 15u);
  EXPECT_EQ(player.streamInfo.dwLength, 30u);
  ClipFrame frame;
  // frameAt works on a clip that is open but not started, as it takes the frame number directly
  // and needs no origin.
  ASSERT_EQ(player.frameAt(3, frame), 1);
  EXPECT_EQ(frame.pixels, reinterpret_cast<const uint8_t*>(frame.header) + 40);
  EXPECT_EQ(frame.pixelBytes, 24u);
  EXPECT_EQ(frame.header->biWidth, 4);
  EXPECT_EQ(frameNumber(frame), 3u);
  EXPECT_FALSE(frame.isStandardFormat());
}

TEST_F(ClipPlayerTest, PaletteFramePixelsFollowTheColourTable) {
  auto packed = platform::memory::packBitmap(4, 1, 8, {});
  auto* header = reinterpret_cast<platform::BitmapInfoHeader*>(packed.data());
  // Set before the insert below, which may move the vector's storage and leave header pointing at
  // freed memory.
  header->biClrUsed = 2;
  // Two colours of 4 bytes each go between the 40-byte header and the pixels, which therefore
  // begin at byte 48. The one row of four 8-bit pixels is 4 bytes.
  packed.insert(packed.begin() + 40, 8, 0xEE);
  clips.addClip("pal.avi", platform::StreamInfo{1, 15, 1}, {packed});
  ClipPlayer player;
  ASSERT_EQ(player.open("pal.avi"), 1);
  ClipFrame frame;
  ASSERT_EQ(player.frameAt(0, frame), 1);
  EXPECT_EQ(frame.pixels, reinterpret_cast<const uint8_t*>(frame.header) + 48);
  EXPECT_EQ(frame.pixelBytes, 4u);
}

struct SpeedCase {
  const char* what;
  uint32_t length;
  int32_t startMs;
  std::vector<std::pair<int32_t, double>> changes;  // at ms, the speed
  std::vector<std::pair<int32_t, uint32_t>> frames;  // at ms, the frame
  bool warped;
};

// A change keeps the clip time reached so far and runs on from there at the new speed. Hurried to
// 1.25 at 2 s, the clip is at 2 + 2.05 * 1.25 = 4.56 s when the clock says 4.05 s, which is frame
// 45 at 10 a second. Query times end in 50 ms to keep clear of frame borders, where rounding could
// decide.
TEST_F(ClipPlayerTest, FramesFollowTheSpeedFromEachChangeOn) {
  const double nan = std::nan("");
  const SpeedCase cases[] = {
      {"no change plays by the clock", 1000, 0, {}, {{2550, 25}, {7050, 70}}, false},
      {"speed 1 leaves the clip unwarped", 1000, 0, {{1000, 1.0}}, {{2550, 25}}, false},
      {"hurried from 2 s", 1000, 0, {{2000, 1.25}}, {{2050, 20}, {4050, 45}, {10050, 120}}, true},
      {"slowed, then hurried", 1000, 0, {{2000, 0.75}, {4000, 1.25}}, {{4050, 35}, {6050, 60}}, true},
      {"back to speed 1 goes on from where it is", 1000, 0, {{2000, 1.25}, {4000, 1.0}}, {{6050, 65}}, true},
      {"a clip started later", 1000, 1234, {{3234, 0.75}}, {{5284, 35}}, true},
      {"the stretched clip still loops", 30, 0, {{1000, 1.25}}, {{5050, 0}, {5850, 10}}, true},
      {"speeds that are no speed are ignored", 1000, 0, {{1000, 0.0}, {1000, -1.0}, {1000, nan}, {1000, 100.0}},
       {{2550, 25}}, false},
  };
  for (const auto& c : cases) {
    ClipPlayer player;
    addClip("c.avi", 10, 1, c.length);
    clock.ms = c.startMs;
    ASSERT_EQ(player.openAndStart("c.avi"), 1);
    // All changes are made before the first query, so each row's query times must lie after its
    // last change.
    for (const auto& [ms, speed] : c.changes) player.setSpeed(speed, ClipPlayer::secondsOfMs(ms));
    for (const auto& [ms, frame] : c.frames) EXPECT_EQ(frameAtClock(player, ms), frame) << c.what << " at " << ms;
    // Once set, warped stays set, even when the speed goes back to 1. Speed 1 on a clip that never
    // changed, or a refused speed, leaves it false.
    EXPECT_EQ(player.warped, c.warped) << c.what;
  }
}

TEST_F(ClipPlayerTest, TheClipNeverJumpsAtAChangeOfSpeed) {
  // Millisecond by millisecond over 20 s with the speed changing now and
  // then, as a tempo that drifts would: the frame moves on by at most one
  // each time, never back, and at each change stays what it was.
  ClipPlayer player;
  // Long enough never to loop: 20 s at the top speed of 1.4 is only 280 frames. A loop would look
  // like a jump back.
  addClip("c.avi", 10, 1, 100000);
  clock.ms = 777;
  ASSERT_EQ(player.openAndStart("c.avi"), 1);
  const double speeds[] = {1.4, 0.7, 1.0, 1.0371, 0.9013, 1.0};
  uint32_t last = frameAtClock(player, 777);
  for (int32_t ms = 778; ms < 20777; ++ms) {
    // Changes fall at 3331, 6662 and so on up to 19986 ms, six in all, so each speed in the list
    // is used once, beginning with 0.7.
    if (ms % 3331 == 0) {
      const uint32_t before = frameAtClock(player, ms);
      player.setSpeed(speeds[(ms / 3331) % 6], ClipPlayer::secondsOfMs(ms));
      EXPECT_EQ(frameAtClock(player, ms), before) << "at the change at " << ms;
    }
    const uint32_t now = frameAtClock(player, ms);
    // At 10 frames a second and speed 1.4 one millisecond is 0.014 of a frame, so a step of more
    // than one frame can only be a jump.
    EXPECT_TRUE(now == last || now == last + 1) << ms << ": " << last << " to " << now;
    last = now;
  }
  EXPECT_TRUE(player.warped);
}

TEST_F(ClipPlayerTest, LengthComesFromTheStreamHeader) {
  ClipPlayer player;
  EXPECT_EQ(player.lengthSeconds(), 0.0);
  addClip("ntsc.avi", 30000, 1001, 300);
  ASSERT_EQ(player.open("ntsc.avi"), 1);
  // 300 frames * 1001 / 30000 is 10.01 s; before any open the length is 0.
  EXPECT_DOUBLE_EQ(player.lengthSeconds(), 10.01);
}

}  // namespace
