#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/bitmap.h"

struct ClipFrame;

constexpr int THUMB_WIDTH = 32;
constexpr int THUMB_HEIGHT = 24;
constexpr int THUMB_BLOCK = 10;
constexpr size_t THUMB_INFO_BYTES = 44;  // header and one zero colour entry
constexpr size_t THUMB_PIXEL_BYTES = THUMB_WIDTH * THUMB_HEIGHT * 3;
constexpr size_t THUMB_BYTES = THUMB_INFO_BYTES + THUMB_PIXEL_BYTES;

// A key's 32x24 picture as one packed bitmap block: a 44-byte bitmap info
// (header plus one zero colour entry), then 24 rows of 32 BGR pixels, bottom
// row first.
struct Thumbnail {
  alignas(4) std::array<uint8_t, THUMB_BYTES> bytes{};

  const platform::BitmapInfoHeader* header() const {
    return reinterpret_cast<const platform::BitmapInfoHeader*>(bytes.data());
  }
  const uint8_t* pixels() const { return bytes.data() + THUMB_INFO_BYTES; }
  uint8_t* pixels() { return bytes.data() + THUMB_INFO_BYTES; }
};

// Clears the 44 bytes in front of the pixels and writes the thumbnail's
// bitmap header (32x24, 24 bits, bottom row first).
void writeThumbnailHeader(Thumbnail& out);

// Whether a thumbnail can be made from the frame: 24-bit BGR, bottom row
// first, with all its rows present. Frames of another size qualify; only
// their bottom-left 320x240 corner is read.
bool canThumbnailFrame(const ClipFrame& frame);

// Box-averages the frame into out (header and pixels): each thumbnail pixel
// is the mean of a 10x10 square of frame pixels, truncated. Where the frame
// is smaller than 320x240 a square is averaged over the pixels that exist
// and a square with none is black. 1 when built, 0 (out untouched) when the
// frame does not qualify.
int thumbnailFromFrame(const ClipFrame& frame, Thumbnail& out);
