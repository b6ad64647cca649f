/*
 * Checks the in-place effects of EffectRack by giving each pixel a value that tells where it came
 * from, then comparing every position, or sampled rows, with the expected source position. The
 * effects keep no state between calls except the strobe, whose toggle flips on each run. Effects
 * applied one after another work on the result of the one before, so their order can change the
 * picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "video/effect_rack.h"
#include "video_test_support.h"

using platform::GREEN_MASK_555;
using platform::GREEN_MASK_565;
using namespace video_test;

namespace {

// The product passes 16 bits from row 204 on and wraps: (256, 204) gives 65536, stored as 0, the
// same as (0, 0). Within one row no value repeats. Expected values go through this function too,
// so they wrap alike.
uint16_t code(int x, int y) { return static_cast<uint16_t>(y * 320 + x); }

// Each call builds a fresh surface, so the result also serves as the untouched reference picture.
std::unique_ptr<platform::Surface> codedSurface(uint32_t mask = GREEN_MASK_565) {
  auto s = frameSurface(mask);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) s->setPixel(x, y, code(x, y));
  return s;
}

TEST(EffectRack, NegativeComplementsEveryBitAndUndoesItself) {
  EffectRack rack;
  for (uint32_t mask : {GREEN_MASK_555, GREEN_MASK_565}) {
    auto s = frameSurface(mask);
    const auto picture = patternPixels(3);
    setPixels(*s, picture);
    ASSERT_EQ(rack.negative(*s), 1);
    const auto once = pixelsOf(*s);
    // All 16 bits flip, including bit 15, which carries no colour in RGB555.
    for (size_t i = 0; i < once.size(); ++i) ASSERT_EQ(once[i], picture[i] ^ 0xFFFF);
    rack.negative(*s);
    EXPECT_EQ(pixelsOf(*s), picture);
  }
  auto black = frameSurface(GREEN_MASK_555);
  rack.negative(*black);
  // Black becomes 0xFFFF even in RGB555, not 0x7FFF.
  EXPECT_EQ(black->pixel(100, 100), 0xFFFF);
}

TEST(EffectRack, MirrorLeftRight) {
  EffectRack rack;
  auto s = codedSurface();
  ASSERT_EQ(rack.mirrorLeftRight(*s), 1);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(s->pixel(x, y), code(319 - x, y)) << x << "," << y;
  // Column x goes to 319 - x and back, so a second run must restore the picture.
  rack.mirrorLeftRight(*s);
  EXPECT_EQ(pixelsOf(*s), pixelsOf(*codedSurface()));
}

TEST(EffectRack, MirrorTopBottom) {
  EffectRack rack;
  auto s = codedSurface();
  ASSERT_EQ(rack.mirrorTopBottom(*s), 1);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(s->pixel(x, y), code(x, 239 - y)) << x << "," << y;
  rack.mirrorTopBottom(*s);
  EXPECT_EQ(pixelsOf(*s), pixelsOf(*codedSurface()));
}

TEST(EffectRack, BothMirrorsTurnThePictureHalfway) {
  EffectRack rack;
  auto s = codedSurface();
  rack.mirrorLeftRight(*s);
  rack.mirrorTopBottom(*s);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(s->pixel(x, y), code(319 - x, 239 - y));
}

// Only even columns and rows survive: (161, 121) shows the old (2, 2). The effect writes into the
// surface it reads, so a source pixel overwritten too early would show up here, as (2, 0) is
// needed again at (161, 0).
TEST(EffectRack, QuadMakesFourHalfSizeCopies) {
  EffectRack rack;
  auto s = codedSurface();
  ASSERT_EQ(rack.quad(*s), 1);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(s->pixel(x, y), code(2 * (x % 160), 2 * (y % 120))) << x << "," << y;
}

// Mirror then quad: four mirrored copies; quad then mirror: the tiling mirrored.
TEST(EffectRack, OrderOfMirrorAndQuadMatters) {
  EffectRack rack;
  auto mirrorFirst = codedSurface();
  rack.mirrorLeftRight(*mirrorFirst);
  rack.quad(*mirrorFirst);
  auto quadFirst = codedSurface();
  rack.quad(*quadFirst);
  rack.mirrorLeftRight(*quadFirst);
  for (int y = 0; y < 240; y += 5)
    for (int x = 0; x < 320; ++x) {
      // At x = 0 mirroring first shows old column 319, while tiling first shows 2 * 159 = 318. The
      // odd row step samples both even and odd rows.
      ASSERT_EQ(mirrorFirst->pixel(x, y), code(319 - 2 * (x % 160), 2 * (y % 120))) << x << "," << y;
      ASSERT_EQ(quadFirst->pixel(x, y), code(2 * ((319 - x) % 160), 2 * (y % 120))) << x << "," << y;
    }
  EXPECT_NE(pixelsOf(*mirrorFirst), pixelsOf(*quadFirst));
}

TEST(EffectRack, StrobeFillsWhiteEveryOtherTime) {
  EffectRack rack;
  ASSERT_TRUE(rack.strobeToggle) << "a new rack starts white";
  auto s = codedSurface();
  rack.strobe(*s);
  EXPECT_FALSE(rack.strobeToggle);
  auto out = pixelsOf(*s);
  EXPECT_EQ(std::count(out.begin(), out.end(), 0xFFFF), FRAME_PIXELS);
  auto t = codedSurface();
  // With the toggle false the picture is left as it is, but the toggle still flips, so the next
  // call fills white.
  rack.strobe(*t);
  EXPECT_TRUE(rack.strobeToggle);
  EXPECT_EQ(pixelsOf(*t), pixelsOf(*codedSurface()));
  rack.strobe(*t);
  EXPECT_EQ(t->pixel(0, 0), 0xFFFF);
}

TEST(EffectRack, FailedLockLeavesThePicture) {
  EffectRack rack;
  const auto original = pixelsOf(*codedSurface());
  // The effects share one signature, so each can be called through a member pointer on its own
  // fresh surface with one failing lock.
  for (auto effect : {&EffectRack::negative, &EffectRack::mirrorLeftRight, &EffectRack::mirrorTopBottom}) {
    auto s = codedSurface();
    s->failLockAfter(1);
    EXPECT_EQ((rack.*effect)(*s), 0);
    EXPECT_FALSE(s->isLocked());
    EXPECT_EQ(pixelsOf(*s), original);
  }
}

}  // namespace
