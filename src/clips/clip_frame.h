#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/bitmap.h"

constexpr int CLIP_FRAME_WIDTH = 320;
constexpr int CLIP_FRAME_HEIGHT = 240;
constexpr int CLIP_FRAME_BITS = 24;
constexpr size_t CLIP_FRAME_STRIDE = 960;
constexpr size_t CLIP_FRAME_BYTES = CLIP_FRAME_STRIDE * CLIP_FRAME_HEIGHT;

// A decoded frame as the player hands it out: the packed bitmap's header and
// its first pixel byte (behind the header and its colour table, if any).
// Valid until the next query on the same player. pixelBytes is the number of
// pixel bytes behind pixels.
struct ClipFrame {
  const platform::BitmapInfoHeader* header = nullptr;
  const uint8_t* pixels = nullptr;
  size_t pixelBytes = 0;

  // Whether the frame is the one format the mixer and the thumbnails read
  // directly: 320x240, 24-bit BGR, bottom row first, all 230400 bytes present.
  // Clips named by a keymap file never went through the acceptance test, so
  // a consumer asks before it reads 240 rows of 960 bytes.
  bool isStandardFormat() const {
    return header && pixels && header->biBitCount == CLIP_FRAME_BITS && header->biWidth == CLIP_FRAME_WIDTH &&
           header->biHeight == CLIP_FRAME_HEIGHT && header->biCompression == platform::BI_RGB &&
           pixelBytes >= CLIP_FRAME_BYTES;
  }
};
