/*
 * Runs the pixel operators of Blender on whole frame surfaces and compares the results with fixed
 * RGB555 and RGB565 values. The first surface is both an input and the destination, while the
 * second is only read, so a test that blends twice into one surface fills it again in between. A
 * return of 1 means the operator ran, and 0 that the surfaces were left alone. The cross-fade also
 * needs a level, which it reads through the address of the mixer's keymap pointer, and without a
 * keymap it works as at level 15.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "video/blender.h"
#include "video_test_support.h"

using platform::GREEN_MASK_555;
using platform::GREEN_MASK_565;
using namespace video_test;

namespace {

enum class Op { SelfKey, Difference, CrossFade, BlueKey, Copy };

// Lets the table and the loops pick an operator by value. Surface a is the upper one and receives
// the result.
int run(Blender& blender, Op op, platform::Surface& a, platform::Surface& b) {
  switch (op) {
    case Op::SelfKey: return blender.selfKey(a, b);
    case Op::Difference: return blender.difference(a, b);
    case Op::CrossFade: return blender.crossFade(a, b);
    case Op::BlueKey: return blender.blueKey(a, b);
    case Op::Copy: return blender.copy(a, b);
  }
  // Reached only by a value outside the enum. It then counts as a failed call, since the tests
  // expect 1 on success.
  return 0;
}

// In RGB555, 0x7E00 is r31 g16 b0 and 0x03FF is r0 g31 b31. The self-key result 0x7ADE fits
// weighting each channel by the upper value u itself, (u*u + l*(31-u)) >> 5, which for green is
// (256 + 465) >> 5 = 22.
struct Example {
  uint32_t greenMask;
  uint16_t upper;
  uint16_t lower;
  Op op;
  // Matters to the cross-fade rows, where it weighs the upper pixel and 31 - level the lower one.
  // At level 15 the green of 0x3AEF is (16*15 + 31*16) >> 5 = 23.
  uint8_t level;
  // In the blue-key rows k is the weight of the lower pixel. 0x10DE is r4 g6 b30, and 0x033D fits
  // k = 25, with green (6*6 + 31*25) >> 5 = 25.
  uint16_t result;
};

// The worked examples and the edge cases of the operators, on whole surfaces.
const Example EXAMPLES[] = {
    {GREEN_MASK_555, 0x7E00, 0x03FF, Op::SelfKey, 15, 0x7ADE},
    {GREEN_MASK_555, 0x7E00, 0x03FF, Op::Difference, 15, 0x7DFF},
    {GREEN_MASK_555, 0x7E00, 0x03FF, Op::CrossFade, 15, 0x3AEF},
    {GREEN_MASK_555, 0x7E00, 0x03FF, Op::CrossFade, 31, 0x79E0},
    {GREEN_MASK_555, 0x7E00, 0x03FF, Op::CrossFade, 0, 0x03DE},
    {GREEN_MASK_555, 0x10DE, 0x03FF, Op::BlueKey, 15, 0x033D},
    {GREEN_MASK_565, 0xFC00, 0x07FF, Op::SelfKey, 15, 0xF5DE},
    {GREEN_MASK_565, 0xFC00, 0x07FF, Op::Difference, 15, 0xFBFF},
    {GREEN_MASK_565, 0xFC00, 0x07FF, Op::CrossFade, 15, 0x75CF},
    {GREEN_MASK_565, 0xFC00, 0x07FF, Op::CrossFade, 31, 0xF3C0},
    {GREEN_MASK_565, 0x219E, 0x07FF, Op::BlueKey, 15, 0x0D5D},
    // The self key never reaches full intensity.
    {GREEN_MASK_555, 0x7FFF, 0x0000, Op::SelfKey, 15, 0x7BDE},
    {GREEN_MASK_555, 0x0000, 0x7FFF, Op::SelfKey, 15, 0x7BDE},
    {GREEN_MASK_565, 0xFFFF, 0x0000, Op::SelfKey, 15, 0xF7DE},
    {GREEN_MASK_565, 0x0000, 0xFFFF, Op::SelfKey, 15, 0xF7DE},
    // Cross-fade of white over white; RGB565 green loses its lowest bit.
    {GREEN_MASK_555, 0x7FFF, 0x7FFF, Op::CrossFade, 15, 0x7BDE},
    {GREEN_MASK_565, 0xFFFF, 0xFFFF, Op::CrossFade, 15, 0xF79E},
    // A level above 31 acts as 15.
    {GREEN_MASK_555, 0x7E00, 0x03FF, Op::CrossFade, 32, 0x3AEF},
    {GREEN_MASK_555, 0x7E00, 0x03FF, Op::CrossFade, 255, 0x3AEF},
    {GREEN_MASK_565, 0xFC00, 0x07FF, Op::CrossFade, 200, 0x75CF},
    // Blue key: pure blue gives k = 31; white gives k = 1 in RGB555 and 0 in RGB565.
    {GREEN_MASK_555, 0x001F, 0x03FF, Op::BlueKey, 15, 0x03DE},
    {GREEN_MASK_565, 0x001F, 0x07FF, Op::BlueKey, 15, 0x079E},
    {GREEN_MASK_555, 0x7FFF, 0x03FF, Op::BlueKey, 15, 0x77DE},
    {GREEN_MASK_565, 0xFFFF, 0x07FF, Op::BlueKey, 15, 0xF79E},
    // Bit 15 of RGB555 plays no part in a blend and never comes out of one.
    {GREEN_MASK_555, 0xFE00, 0x83FF, Op::SelfKey, 15, 0x7ADE},
    {GREEN_MASK_555, 0xFE00, 0x83FF, Op::Difference, 15, 0x7DFF},
    {GREEN_MASK_555, 0xFE00, 0x83FF, Op::CrossFade, 15, 0x3AEF},
    {GREEN_MASK_555, 0x90DE, 0x83FF, Op::BlueKey, 15, 0x033D},
    {GREEN_MASK_555, 0x8000, 0x0000, Op::Difference, 15, 0x0000},
    // The copy carries all 16 bits.
    {GREEN_MASK_555, 0x1234, 0x8001, Op::Copy, 15, 0x8001},
    {GREEN_MASK_565, 0x1234, 0xFFFF, Op::Copy, 15, 0xFFFF},
};

TEST(Blender, WorkedExamplesAndEdgeCases) {
  MixerOnKeymap app;
  Blender blender(&app.mixer.keymap);
  for (const Example& e : EXAMPLES) {
    // Set after the blender was built, which works because the level is looked up during the call.
    app.keymap().level = e.level;
    auto upper = frameSurface(e.greenMask, e.upper);
    auto lower = frameSurface(e.greenMask, e.lower);
    ASSERT_EQ(run(blender, e.op, *upper, *lower), 1);
    const auto out = pixelsOf(*upper);
    const auto kept = pixelsOf(*lower);
    SCOPED_TRACE(testing::Message() << std::hex << "upper 0x" << e.upper << " lower 0x" << e.lower << " op "
                                    << static_cast<int>(e.op) << std::dec << " level " << int{e.level});
    // The two corner pixels show the wrong value itself when a row fails, while the count below
    // covers the pixels between them.
    EXPECT_EQ(out.front(), e.result);
    EXPECT_EQ(out.back(), e.result);
    EXPECT_EQ(std::count(out.begin(), out.end(), e.result), FRAME_PIXELS);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), e.lower), FRAME_PIXELS) << "the lower surface is only read";
    EXPECT_FALSE(upper->isLocked());
    EXPECT_FALSE(lower->isLocked());
  }
}

// Two separate surfaces get the same seeded picture, so each channel difference is 0 in either
// format.
TEST(Blender, DifferenceOfIdenticalPicturesIsBlack) {
  Blender blender;
  for (uint32_t mask : {GREEN_MASK_555, GREEN_MASK_565}) {
    auto upper = frameSurface(mask), lower = frameSurface(mask);
    setPixels(*upper, patternPixels(5));
    setPixels(*lower, patternPixels(5));
    ASSERT_EQ(blender.difference(*upper, *lower), 1);
    const auto out = pixelsOf(*upper);
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), FRAME_PIXELS);
  }
}

// The format comes from the surface written, not from the one read.
TEST(Blender, FormatOfUpperSurfaceDecides) {
  Blender blender;
  auto upper = frameSurface(GREEN_MASK_565, 0xFC00);
  auto lower = frameSurface(GREEN_MASK_555, 0x07FF);
  // Read as RGB565 the pair is a row of the table above and gives 0xF5DE. Read as RGB555, 0x07FF
  // would be r1 g31 b31 and the result 0x7BDE.
  ASSERT_EQ(blender.selfKey(*upper, *lower), 1);
  EXPECT_EQ(upper->pixel(17, 33), 0xF5DE);
}

TEST(Blender, CrossFadeReadsLevelAtEveryCall) {
  MixerOnKeymap app;
  Blender blender(&app.mixer.keymap);
  auto lower = frameSurface(GREEN_MASK_555, 0x03FF);
  auto upper = frameSurface(GREEN_MASK_555, 0x7E00);
  app.keymap().level = 31;
  blender.crossFade(*upper, *lower);
  EXPECT_EQ(upper->pixel(0, 0), 0x79E0);
  // The first blend overwrote the upper picture, so it has to be restored before the second level
  // is tried.
  upper->colorFill(0x7E00);
  app.keymap().level = 0;
  blender.crossFade(*upper, *lower);
  EXPECT_EQ(upper->pixel(0, 0), 0x03DE);
}

// Every level 0..255 on whole surfaces gives the result of its effective level.
TEST(Blender, CrossFadeAtEveryLevel) {
  MixerOnKeymap app;
  Blender blender(&app.mixer.keymap);
  for (uint32_t mask : {GREEN_MASK_555, GREEN_MASK_565}) {
    const auto upperPixels = patternPixels(1), lowerPixels = patternPixels(2);
    // One lower surface serves all 256 levels because the blend does not write to it. The upper
    // one is made anew for each level.
    auto lower = frameSurface(mask);
    setPixels(*lower, lowerPixels);
    std::vector<std::vector<uint16_t>> byLevel;
    for (int level = 0; level <= 255; ++level) {
      app.keymap().level = static_cast<uint8_t>(level);
      auto upper = frameSurface(mask);
      setPixels(*upper, upperPixels);
      ASSERT_EQ(blender.crossFade(*upper, *lower), 1);
      byLevel.push_back(pixelsOf(*upper));
      if (level > 31) {
        // Levels are pushed in ascending order, so the index equals the level and entry 15 exists
        // by the time level 32 is compared.
        ASSERT_EQ(byLevel.back(), byLevel[15]) << "level " << level;
      }
    }
    // Neighbouring levels must differ, which shows that none of the 32 effective levels is rounded
    // into the one before it.
    for (int level = 1; level <= 31; ++level) EXPECT_NE(byLevel[level], byLevel[level - 1]) << "level " << level;
  }
}

TEST(Blender, CrossFadeWithoutRunningKeymapUsesDefaultLevel) {
  Mixer mixer;  // no keymap
  // The address is valid but the keymap pointer stored there is not set, a different case from the
  // blender below that has no address at all.
  Blender blender(&mixer.keymap);
  auto lower = frameSurface(GREEN_MASK_555, 0x03FF);
  auto upper = frameSurface(GREEN_MASK_555, 0x7E00);
  EXPECT_EQ(blender.crossFade(*upper, *lower), 1);
  EXPECT_EQ(upper->pixel(0, 0), 0x3AEF);
  Blender alone;  // nothing to read a keymap through
  upper->colorFill(0x7E00);
  EXPECT_EQ(alone.crossFade(*upper, *lower), 1);
  EXPECT_EQ(upper->pixel(0, 0), 0x3AEF);
}

// A failed lock changes nothing and leaves no surface locked, whichever lock
// fails.
TEST(Blender, LockFailureLeavesBothSurfacesAlone) {
  MixerOnKeymap app;
  Blender blender(&app.mixer.keymap);
  for (Op op : {Op::SelfKey, Op::Difference, Op::CrossFade, Op::BlueKey, Op::Copy}) {
    // 0 makes the upper surface refuse its lock and 1 the lower. In the second case an upper lock
    // taken earlier has to be released again.
    for (int failing : {0, 1}) {
      auto first = frameSurface(GREEN_MASK_565, 0x1234);
      auto second = frameSurface(GREEN_MASK_565, 0xF00F);
      (failing == 0 ? first : second)->failLockAfter(1);
      EXPECT_EQ(run(blender, op, *first, *second), 0) << static_cast<int>(op) << " failing " << failing;
      EXPECT_FALSE(first->isLocked());
      EXPECT_FALSE(second->isLocked());
      EXPECT_EQ((failing == 0 ? first : second)->failedLocks(), 1);
      auto a = pixelsOf(*first), b = pixelsOf(*second);
      EXPECT_EQ(std::count(a.begin(), a.end(), 0x1234), FRAME_PIXELS);
      EXPECT_EQ(std::count(b.begin(), b.end(), 0xF00F), FRAME_PIXELS);
      // The next call works again.
      EXPECT_EQ(run(blender, op, *first, *second), 1);
    }
  }
}

TEST(Blender, RefusesSurfacesOfAnotherShape) {
  Blender blender;
  auto frame = frameSurface(GREEN_MASK_565, 0x1234);
  // Same width and height as a frame, but each row is 64 bytes longer, so the pitch alone is
  // enough for a refusal.
  platform::Surface wide(FRAME_WIDTH, FRAME_HEIGHT, GREEN_MASK_565, FRAME_PITCH + 64);
  platform::Surface small(160, 120, GREEN_MASK_565);
  EXPECT_EQ(blender.copy(*frame, wide), 0);
  // The wrong shape is refused as the destination too, not just as the source.
  EXPECT_EQ(blender.copy(small, *frame), 0);
  EXPECT_EQ(blender.selfKey(*frame, small), 0);
  EXPECT_EQ(frame->pixel(0, 0), 0x1234);
  EXPECT_FALSE(frame->isLocked());
}

}  // namespace
