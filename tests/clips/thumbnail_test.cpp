/*
 * Checks how a 24-bit frame becomes a 32x24 picture of 10x10 block averages, first on
 * thumbnailFromFrame alone, then through KeySlot. Frames are built in memory as packed bitmaps and
 * lent to the function as a ClipFrame view, so each packed vector must outlive its view. The
 * KeySlot tests reach their frames through an in-memory clip service that the fixture installs
 * before each test. Both levels require a failure to leave the earlier output untouched.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "clips/clip_player.h"
#include "clips/thumbnail.h"
#include "perform/key_slot.h"
#include "support/memory_clips.h"
#include "platform/services.h"

namespace {

using PixelFn = std::function<void(int x, int y, uint8_t* bgr)>;

// A 24-bit frame; y counts memory rows (0 = first stored row).
std::vector<uint8_t> frame24(int32_t width, int32_t height, const PixelFn& pixel) {
  const int stride = platform::bitmapStride(width, 24);
  const int rows = height < 0 ? -height : height;
  // Zero-filled, so whatever the callback leaves unset, and any row padding, is black; several
  // tests set only some channels or rows.
  std::vector<uint8_t> pixels(static_cast<size_t>(stride) * rows);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < width; ++x) pixel(x, y, &pixels[static_cast<size_t>(y) * stride + 3 * x]);
  return platform::memory::packBitmap(width, height, 24, std::move(pixels));
}

ClipFrame frameOf(const std::vector<uint8_t>& packed) {
  ClipFrame frame;
  frame.header = reinterpret_cast<const platform::BitmapInfoHeader*>(packed.data());
  // The pixels follow the 40-byte header directly. Nothing is copied here.
  frame.pixels = packed.data() + 40;
  frame.pixelBytes = packed.size() - 40;
  return frame;
}

// A thumbnail row is 32 * 3 = 96 bytes, already a multiple of four, so it has no padding.
const uint8_t* thumbPixel(const Thumbnail& t, int x, int row) { return t.pixels() + row * 96 + 3 * x; }

TEST(ThumbnailFromFrame, UniformFrameAndHeaderBlock) {
  auto packed = frame24(320, 240, [](int, int, uint8_t* p) { p[0] = 200, p[1] = 100, p[2] = 7; });
  Thumbnail thumb;
  // A non-zero fill shows up any header or pixel byte the function fails to write.
  thumb.bytes.fill(0xAA);
  ASSERT_EQ(thumbnailFromFrame(frameOf(packed), thumb), 1);
  for (size_t i = 0; i < THUMB_PIXEL_BYTES; i += 3) {
    ASSERT_EQ(thumb.pixels()[i], 200);
    ASSERT_EQ(thumb.pixels()[i + 1], 100);
    ASSERT_EQ(thumb.pixels()[i + 2], 7);
  }
  // Little-endian fields: the bytes 0, 9 at offset 20 are the image size, 9 * 256 = 2304. Elements
  // not listed are zero, including the four bytes after the header.
  const uint8_t expected[44] = {40, 0, 0, 0, 32, 0, 0, 0, 24, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 0, 9, 0};
  EXPECT_EQ(std::memcmp(thumb.bytes.data(), expected, 44), 0);
  EXPECT_EQ(thumb.header()->biSizeImage, 2304u);
}

TEST(ThumbnailFromFrame, AveragesTruncateAndKeepRowOrder) {
  // Block (0,0): 99 pixels of blue 2 and one of blue 1 sum to 199 -> 1.
  // Memory rows 0..9 (the picture's bottom rows) are white elsewhere.
  auto packed = frame24(320, 240, [](int x, int y, uint8_t* p) {
    if (y >= 10) return;
    if (x < 10) {
      p[0] = (x == 0 && y == 0) ? 1 : 2;
      return;
    }
    p[0] = p[1] = p[2] = 255;
  });
  Thumbnail thumb;
  ASSERT_EQ(thumbnailFromFrame(frameOf(packed), thumb), 1);
  EXPECT_EQ(thumbPixel(thumb, 0, 0)[0], 1);
  for (int j = 1; j < 32; ++j) EXPECT_EQ(thumbPixel(thumb, j, 0)[1], 255) << j;
  // Only thumbnail row 0 may be lit; a vertical flip would move the white to row 23.
  for (int r = 1; r < 24; ++r)
    for (int j = 0; j < 32; ++j) ASSERT_EQ(thumbPixel(thumb, j, r)[2], 0) << r << "," << j;
}

TEST(ThumbnailFromFrame, OtherSizesReadOnlyWhatTheFrameHolds) {
  // Each pixel holds its memory row (green) and column / 2 (blue).
  auto pattern = [](int x, int y, uint8_t* p) { p[0] = static_cast<uint8_t>(x / 2), p[1] = static_cast<uint8_t>(y & 0xFF); };
  struct Case {
    int width, height;
  } cases[] = {{321, 240}, {320, 239}, {160, 115}, {641, 481}};
  for (const Case& c : cases) {
    auto packed = frame24(c.width, c.height, pattern);
    Thumbnail thumb;
    ASSERT_EQ(thumbnailFromFrame(frameOf(packed), thumb), 1) << c.width << "x" << c.height;
    for (int r = 0; r < 24; ++r) {
      for (int j = 0; j < 32; ++j) {
        // Blocks stay 10x10 from the first stored row and column, without scaling. Height 115
        // leaves 115 - 110 = 5 rows for row 11 and none from row 12 on; 641x481 is cropped to
        // 320x240.
        const int rows = std::clamp(c.height - 10 * r, 0, 10), cols = std::clamp(c.width - 10 * j, 0, 10);
        const uint8_t* p = thumbPixel(thumb, j, r);
        if (rows == 0 || cols == 0) {
          // The OR is zero only when all three channels are.
          ASSERT_EQ(p[0] | p[1] | p[2], 0);
          continue;
        }
        int sumX = 0, sumY = 0;
        for (int y = 10 * r; y < 10 * r + rows; ++y) sumY += (y & 0xFF) * cols;
        // Sampled columns stay below 320, so x / 2 is at most 159 and fits the byte stored by the
        // pattern. Columns 0 to 9 sum to 20 per row, giving an average of 2.
        for (int x = 10 * j; x < 10 * j + cols; ++x) sumX += (x / 2) * rows;
        ASSERT_EQ(p[0], sumX / (rows * cols)) << c.width << "x" << c.height << " " << r << "," << j;
        ASSERT_EQ(p[1], sumY / (rows * cols)) << c.width << "x" << c.height << " " << r << "," << j;
      }
    }
  }
}

TEST(ThumbnailFromFrame, RefusesFramesItCannotReadSafely) {
  auto topDown = frame24(320, -240, [](int, int, uint8_t*) {});
  auto sixteen = platform::memory::packBitmap(320, 240, 16);
  auto cut = frame24(320, 240, [](int, int, uint8_t*) {});
  ClipFrame shortFrame = frameOf(cut);
  // Only the declared size shrinks, so the refusal must come from comparing sizes.
  shortFrame.pixelBytes -= 1;
  ClipFrame none;
  Thumbnail thumb;
  thumb.bytes.fill(0xAA);
  for (const ClipFrame& frame : {frameOf(topDown), frameOf(sixteen), shortFrame, none})
    EXPECT_EQ(thumbnailFromFrame(frame, thumb), 0);
  // One thumbnail serves all four refusals, so a partial write by any of them shows here.
  for (uint8_t b : thumb.bytes) ASSERT_EQ(b, 0xAA);
}

class KeySlotThumbnailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clips.addClip("grey.avi", {1, 15, 2}, {frame24(320, 240, [](int, int, uint8_t* p) { p[0] = p[1] = p[2] = 90; })});
    clips.addClip("red.avi", {1, 15, 2}, {frame24(320, 240, [](int, int, uint8_t* p) { p[2] = 250; })});
    clips.addClip("topdown.avi", {1, 15, 2}, {frame24(320, -240, [](int, int, uint8_t* p) { p[0] = 1; })});
    clips.addClip("noframes.avi", {1, 15, 2}, std::vector<std::vector<uint8_t>>{});
  }
  // Reads the red byte of the first pixel. EXPECT is used because ASSERT cannot return from a
  // function with a value; the null test then keeps a failed lookup from crashing.
  static uint8_t redOf(const KeySlot& slot) {
    const platform::BitmapInfoHeader* info = nullptr;
    const uint8_t* pixels = nullptr;
    EXPECT_EQ(slot.getThumbnail(info, pixels), 1);
    EXPECT_EQ(pixels, reinterpret_cast<const uint8_t*>(info) + 44);
    return pixels ? pixels[2] : 0;
  }

  // Declared before the installed services, which point to it, so it is destroyed after them.
  platform::memory::MemoryClips clips;
  platform::ScopedServices installed{platform::servicesWith({.clips = &clips})};
};

TEST_F(KeySlotThumbnailTest, SlotWithoutClipBuildsNothing) {
  KeySlot slot;
  slot.clipPath = "grey.avi";  // a path alone is no clip
  slot.isEffectKey = true;
  slot.value = 1;
  EXPECT_EQ(slot.buildThumbnail(), 0);
  EXPECT_EQ(slot.thumbnail, nullptr);
  // The refusal must come before the clip is opened.
  EXPECT_EQ(clips.openCount("grey.avi"), 0);
  const platform::BitmapInfoHeader* info = nullptr;
  const uint8_t* pixels = nullptr;
  EXPECT_EQ(slot.getThumbnail(info, pixels), 0);
  // The opposite half: the flag without a path is not enough either.
  slot.hasClip = true;
  slot.clipPath.clear();
  EXPECT_EQ(slot.buildThumbnail(), 0);
}

TEST_F(KeySlotThumbnailTest, BuildReplacesAndFailuresKeepTheOldPicture) {
  KeySlot slot;
  slot.hasClip = true;
  slot.clipPath = "grey.avi";
  ASSERT_EQ(slot.buildThumbnail(), 1);
  EXPECT_EQ(redOf(slot), 90);
  slot.clipPath = "red.avi";
  ASSERT_EQ(slot.buildThumbnail(), 1);
  EXPECT_EQ(redOf(slot), 250);
  // Three different failures: an unknown path, a clip with no frame to read, and a frame that
  // thumbnailFromFrame refuses.
  for (const char* path : {"missing.avi", "noframes.avi", "topdown.avi"}) {
    slot.clipPath = path;
    EXPECT_EQ(slot.buildThumbnail(), 0) << path;
    // Still red after each failure, so the old picture may be replaced only once the new one is
    // complete.
    EXPECT_EQ(redOf(slot), 250) << path;
  }
}

}  // namespace
