#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/bitmap.h"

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
