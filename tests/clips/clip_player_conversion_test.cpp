/*
 * Checks how a clip's current frame, a packed 24-bit bitmap, is turned into 16-bit pixels on a
 * surface. Each test puts its bitmaps into an in-memory clip, starts a player on it, converts, and
 * reads the surface back. Surfaces are filled with a marker value where a test must tell a refused
 * conversion from a finished one. The services are installed for the life of the fixture, so a
 * player finds the clips and the hand-set clock without being passed them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "clips/clip_player.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/surface.h"
#include "support/memory_clips.h"
#include "../video/video_test_support.h"

using platform::GREEN_MASK_555;
using platform::GREEN_MASK_565;
using platform::Surface;

namespace {

// 320 pixels of 3 bytes make 960, already a multiple of 4, so the bitmap rows need no padding.
constexpr size_t ROW_BYTES = 960;
constexpr size_t FRAME_BYTES = ROW_BYTES * 240;

// Source pixel (x, row counted from the bottom) as blue, green, red.
struct Bgr {
  uint8_t b, g, r;
};

// Builds the pixel bytes in the order a bottom-up bitmap stores them: row 0 is the lowest row of
// the picture, and each pixel is blue, green, red.
std::vector<uint8_t> sourceRows(Bgr (*pixelAt)(int x, int rowFromBottom)) {
  std::vector<uint8_t> rows(FRAME_BYTES);
  for (int row = 0; row < 240; ++row)
    for (int x = 0; x < 320; ++x) {
      const Bgr p = pixelAt(x, row);
      uint8_t* at = &rows[row * ROW_BYTES + 3 * x];
      at[0] = p.b;
      at[1] = p.g;
      at[2] = p.r;
    }
  return rows;
}

class ConvertCurrentFrame : public testing::Test {
 protected:
  // A one-frame clip holding the given packed bitmap, opened and started.
  std::unique_ptr<ClipPlayer> playerOf(std::vector<uint8_t> packed) {
    // A fresh path for each call lets one test hold several clips without one taking another's
    // place.
    const std::string path = "clip" + std::to_string(next_++) + ".avi";
    clips_.addClip(path, platform::StreamInfo{1, 30, 1}, {std::move(packed)});
    auto player = std::make_unique<ClipPlayer>();
    // ASSERT_EQ can't be used here, since it returns without a value and this function must return
    // a player.
    EXPECT_EQ(player->openAndStart(path), 1);
    return player;
  }

  platform::memory::MemoryClips clips_;
  platform::ManualClock clock_;
  int next_ = 0;
  // Declared last, so it is destroyed first: the services point at clips_ and clock_ and must be
  // gone before those are.
  platform::ScopedServices installed_{platform::servicesWith({.clips = &clips_, .programClock = &clock_})};
};

// Each channel holds a value that tells where it came from.
Bgr positional(int x, int row) {
  // Blue holds x in steps of 8, red holds x / 32 and green the row modulo 64, each in the bits
  // that 565 keeps. For x 300, row 70 that is blue 40, green 24, red 72.
  return {static_cast<uint8_t>(x & 0xF8), static_cast<uint8_t>((row & 0x3F) << 2),
          static_cast<uint8_t>((x >> 5) << 3)};
}

TEST_F(ConvertCurrentFrame, BottomRowFirstLandsUprightInBothFormats) {
  auto player = playerOf(platform::memory::packBitmap(320, 240, 24, sourceRows(positional)));
  for (uint32_t mask : {GREEN_MASK_555, GREEN_MASK_565}) {
    auto surface = video_test::frameSurface(mask);
    ASSERT_EQ(player->convertCurrentFrame(*surface), 1);
    const bool wide = mask == GREEN_MASK_565;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) {
        // The surface counts rows from the top and the source from the bottom, so y 169 takes row
        // 70. At x 300 this gives 0x48C5 in 565 and 0x2465 in 555, where green loses one more bit.
        const Bgr p = positional(x, 239 - y);
        const uint16_t want = wide ? static_cast<uint16_t>(((p.r >> 3) << 11) | ((p.g >> 2) << 5) | (p.b >> 3))
                                   : static_cast<uint16_t>(((p.r >> 3) << 10) | ((p.g >> 3) << 5) | (p.b >> 3));
        ASSERT_EQ(surface->pixel(x, y), want) << x << "," << y << " mask " << mask;
      }
    EXPECT_FALSE(surface->isLocked());
  }
}

struct ValueCase {
  uint8_t value;
  uint16_t rgb555;
  uint16_t rgb565;
};

TEST_F(ConvertCurrentFrame, ChannelsKeepOnlyTheirTopBits) {
  // 7 tells the formats apart: 7 >> 3 is 0, but the six-bit green of 565 keeps 7 >> 2 = 1, which
  // is 0x0020. 8 gives 1 in every five-bit channel and 2 in the six-bit green, so 0x0841.
  for (ValueCase c : {ValueCase{255, 0x7FFF, 0xFFFF}, ValueCase{3, 0, 0}, ValueCase{7, 0, 0x0020},
                      ValueCase{8, 0x0421, 0x0841}}) {
    auto player = playerOf(platform::memory::packBitmap(320, 240, 24, std::vector<uint8_t>(FRAME_BYTES, c.value)));
    auto s555 = video_test::frameSurface(GREEN_MASK_555, 0x1111);
    auto s565 = video_test::frameSurface(GREEN_MASK_565, 0x1111);
    ASSERT_EQ(player->convertCurrentFrame(*s555), 1);
    ASSERT_EQ(player->convertCurrentFrame(*s565), 1);
    EXPECT_EQ(s555->pixel(5, 5), c.rgb555) << int{c.value};
    EXPECT_EQ(s565->pixel(319, 239), c.rgb565) << int{c.value};
  }
}

TEST_F(ConvertCurrentFrame, WiderPitchLeavesTheRestOfEachRowAlone) {
  auto player = playerOf(platform::memory::packBitmap(320, 240, 24, std::vector<uint8_t>(FRAME_BYTES, 255)));
  constexpr int PITCH = 704;
  Surface wide(320, 240, GREEN_MASK_565, PITCH);
  wide.colorFill(0x00AA);  // the 640 picture bytes of each row
  platform::SurfaceLock lock;
  ASSERT_EQ(wide.lock(lock), 1);
  // The lock gives bytes, not pixels: each row has 640 bytes of picture and 64 spare ones, marked
  // here so that a write past the picture shows.
  for (int y = 0; y < 240; ++y)
    for (int b = 640; b < PITCH; ++b) lock.pixels[y * PITCH + b] = 0x5A;
  // Unlocked before the conversion, which takes its own lock.
  wide.unlock();
  ASSERT_EQ(player->convertCurrentFrame(wide), 1);
  ASSERT_EQ(wide.lock(lock), 1);
  for (int y = 0; y < 240; ++y)
    for (int b = 0; b < PITCH; ++b) ASSERT_EQ(lock.pixels[y * PITCH + b], b < 640 ? 0xFF : 0x5A) << y << "," << b;
  wide.unlock();
}

// Frames the conversion cannot read in full are refused, the surface kept.
TEST_F(ConvertCurrentFrame, RefusesFramesOfAnotherShape) {
  std::vector<std::vector<uint8_t>> refused = {
      platform::memory::packBitmap(320, -240, 24),  // top row first
      platform::memory::packBitmap(160, 120, 24),
      platform::memory::packBitmap(640, 480, 24),
      platform::memory::packBitmap(320, 240, 32),
      platform::memory::packBitmap(320, 240, 16),
      platform::memory::packBitmap(320, 240, 8),
  };
  // 24 bits, 320x240, but the pixel rows cut short.
  auto shortFrame = platform::memory::packBitmap(320, 240, 24);
  // A single missing byte is enough for a refusal, so the size check has to be exact.
  shortFrame.resize(shortFrame.size() - 1);
  refused.push_back(shortFrame);
  auto headerOnly = platform::memory::packBitmap(320, 240, 24);
  // 40 bytes are the bitmap header alone, with no pixel after it.
  headerOnly.resize(40);
  refused.push_back(headerOnly);
  for (size_t i = 0; i < refused.size(); ++i) {
    auto player = playerOf(refused[i]);
    auto surface = video_test::frameSurface(GREEN_MASK_565, 0x1234);
    EXPECT_EQ(player->convertCurrentFrame(*surface), 0) << "case " << i;
    EXPECT_EQ(surface->pixel(0, 0), 0x1234);
    EXPECT_EQ(surface->pixel(319, 239), 0x1234);
    EXPECT_FALSE(surface->isLocked());
  }
}

TEST_F(ConvertCurrentFrame, NoFrameOrFailedLockLeavesSurface) {
  auto nothing = std::make_unique<ClipPlayer>();  // never opened: no frame
  auto surface = video_test::frameSurface(GREEN_MASK_565, 0x1234);
  EXPECT_EQ(nothing->convertCurrentFrame(*surface), 0);
  EXPECT_EQ(surface->pixel(3, 3), 0x1234);

  auto player = playerOf(platform::memory::packBitmap(320, 240, 24, std::vector<uint8_t>(FRAME_BYTES, 255)));
  // Makes the next lock fail, once. The same player and surface then convert normally, so a failed
  // lock leaves nothing behind in either.
  surface->failLockAfter(1);
  EXPECT_EQ(player->convertCurrentFrame(*surface), 0);
  EXPECT_EQ(surface->pixel(3, 3), 0x1234);
  EXPECT_FALSE(surface->isLocked());
  EXPECT_EQ(player->convertCurrentFrame(*surface), 1);
  EXPECT_EQ(surface->pixel(3, 3), 0xFFFF);
}

// The frame of the present moment is the one converted.
TEST_F(ConvertCurrentFrame, TakesTheFrameOfThePresentMoment) {
  clips_.addClip("two.avi", platform::StreamInfo{1, 10, 2},
                 {platform::memory::packBitmap(320, 240, 24, std::vector<uint8_t>(FRAME_BYTES, 0)),
                  platform::memory::packBitmap(320, 240, 24, std::vector<uint8_t>(FRAME_BYTES, 255))});
  ClipPlayer player;
  ASSERT_EQ(player.openAndStart("two.avi"), 1);
  auto surface = video_test::frameSurface(GREEN_MASK_555, 0x1234);
  ASSERT_EQ(player.convertCurrentFrame(*surface), 1);
  EXPECT_EQ(surface->pixel(0, 0), 0);
  // At 10 frames a second frame 1 is shown from 100 to 200 ms, so 150 ms lies well inside it.
  clock_.ms = 150;
  ASSERT_EQ(player.convertCurrentFrame(*surface), 1);
  EXPECT_EQ(surface->pixel(0, 0), 0x7FFF);
}

}  // namespace
