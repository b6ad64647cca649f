/*
 * Checks the 16-bit surface: its row pitch and green mask, locking and requested lock failures,
 * and the copies, stretches and fills made on it. The copy tests paint each pixel with a value
 * computed from its position, then compare the result with the value of the position it should
 * have come from.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/surface.h"
#include "video_test_support.h"

using platform::GREEN_MASK_555;
using platform::GREEN_MASK_565;
using platform::Surface;
using platform::SurfaceLock;

namespace {

// From y = 66 the number passes 65535 and wraps (66000 becomes 464), so codes can repeat within a
// frame, but neighbouring pixels still differ and a shifted copy is caught.
uint16_t code(int x, int y) { return static_cast<uint16_t>(y * 1000 + x); }

void fillCoded(Surface& s) {
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) s.setPixel(x, y, code(x, y));
}

TEST(Surface, NewSurfaceIsBlackWithFramePitch) {
  Surface s(320, 240, GREEN_MASK_565);
  SurfaceLock lock;
  ASSERT_EQ(s.lock(lock), 1);
  // The pitch is in bytes: 320 pixels of 2 bytes each.
  EXPECT_EQ(lock.pitch, 640);
  EXPECT_EQ(lock.greenMask, GREEN_MASK_565);
  for (int i = 0; i < 640 * 240; ++i) ASSERT_EQ(lock.pixels[i], 0) << i;
  EXPECT_EQ(s.unlock(), 1);
}

TEST(Surface, PixelFormatFromGreenMask) {
  EXPECT_EQ(platform::pixelFormatOf(0x3E0), platform::PixelFormat::RGB555);
  EXPECT_EQ(platform::pixelFormatOf(0x7E0), platform::PixelFormat::RGB565);
  // A mask of 0 counts as 565.
  EXPECT_EQ(platform::pixelFormatOf(0), platform::PixelFormat::RGB565);
}

TEST(Surface, LockRulesAndRequestedFailures) {
  Surface s(320, 240, GREEN_MASK_555, 700);
  SurfaceLock lock;
  EXPECT_EQ(s.unlock(), 0) << "not locked";
  ASSERT_EQ(s.lock(lock), 1);
  EXPECT_EQ(lock.pitch, 700);
  EXPECT_TRUE(s.isLocked());
  SurfaceLock again;
  EXPECT_EQ(s.lock(again), 0) << "a locked surface cannot be locked again";
  EXPECT_EQ(s.colorFill(0xFFFF), 0) << "no blit into a locked surface";
  EXPECT_EQ(s.unlock(), 1);

  // The count includes the failing call: the first lock works and the second fails, leaving the
  // surface unlocked and the pixel pointer null.
  s.failLockAfter(2);
  EXPECT_EQ(s.lock(lock), 1);
  s.unlock();
  SurfaceLock failed;
  EXPECT_EQ(s.lock(failed), 0);
  EXPECT_EQ(failed.pixels, nullptr);
  EXPECT_FALSE(s.isLocked());
  EXPECT_EQ(s.failedLocks(), 1);
  EXPECT_EQ(s.lock(lock), 1) << "the failure happens once";
  s.unlock();

  s.failLockAfter(1);
  // Zero withdraws the failure that was just requested.
  s.failLockAfter(0);
  EXPECT_EQ(s.lock(lock), 1) << "cancelled";
  s.unlock();
}

TEST(Surface, BltWholeToWholeCopies) {
  // The pitches differ, 640 against 800, so copying the buffer as one block would skew the rows.
  Surface source(320, 240, GREEN_MASK_565), destination(320, 240, GREEN_MASK_565, 800);
  fillCoded(source);
  ASSERT_EQ(destination.blt(source), 1);
  for (int y = 0; y < 240; y += 7)
    for (int x = 0; x < 320; x += 3) ASSERT_EQ(destination.pixel(x, y), code(x, y));
}

TEST(Surface, BltStretchesByTwoInto640x480) {
  Surface source(320, 240, GREEN_MASK_565), back(640, 480, GREEN_MASK_565);
  fillCoded(source);
  ASSERT_EQ(back.blt(source), 1);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(back.pixel(x, y), code(x / 2, y / 2)) << x << "," << y;
}

TEST(Surface, ShrinkToQuarterInPlace) {
  Surface s(320, 240, GREEN_MASK_555);
  fillCoded(s);
  ASSERT_EQ(s.bltShrinkToQuarter(), 1);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      // Every second pixel of every second row is kept: (10, 5) gets the value from (20, 10).
      // Source and target overlap, so a pixel must be read before it is overwritten, and the other
      // three quarters stay as they were.
      const uint16_t want = (x < 160 && y < 120) ? code(2 * x, 2 * y) : code(x, y);
      ASSERT_EQ(s.pixel(x, y), want) << x << "," << y;
    }
}

TEST(Surface, BltFastCopiesTheQuarter) {
  Surface s(320, 240, GREEN_MASK_555);
  fillCoded(s);
  ASSERT_EQ(s.bltFast(160, 120, 0, 0, 160, 120), 1);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint16_t want = (x >= 160 && y >= 120) ? code(x - 160, y - 120) : code(x, y);
      ASSERT_EQ(s.pixel(x, y), want) << x << "," << y;
    }
  // 161 + 160 = 321 is one past the width. Such a call is refused whole, not clipped, so the pixel
  // checked below is unchanged.
  EXPECT_EQ(s.bltFast(161, 0, 0, 0, 160, 120), 0) << "past the right edge";
  EXPECT_EQ(s.bltFast(0, 0, 0, 0, 321, 10), 0) << "source past the edge";
  EXPECT_EQ(s.pixel(161, 0), code(161, 0));
}

TEST(Surface, ColorFillSetsEveryPixelAndNoPaddingByte) {
  Surface s(320, 240, GREEN_MASK_565, 648);
  ASSERT_EQ(s.colorFill(0xFFFF), 1);
  SurfaceLock lock;
  ASSERT_EQ(s.lock(lock), 1);
  // The rows are 640 bytes of pixels and 8 of padding, and only the pixels may be filled.
  for (int y = 0; y < 240; ++y)
    for (int b = 0; b < 648; ++b) ASSERT_EQ(lock.pixels[y * 648 + b], b < 640 ? 0xFF : 0) << y << "," << b;
  s.unlock();
}

}  // namespace
