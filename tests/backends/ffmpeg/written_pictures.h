#pragma once
// Pictures the encoder tests write, and the clip backend's frames read back
// as the same RGB rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/bitmap.h"

namespace written_pictures {

constexpr int WIDTH = 24, HEIGHT = 10;

// Every byte differs from its neighbours and from frame to frame.
inline std::vector<uint8_t> picture(int frame) {
  std::vector<uint8_t> rgb(static_cast<size_t>(WIDTH) * HEIGHT * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7 + frame * 50);
  return rgb;
}

// The decoded frame (24-bit BGR, bottom row first) back as RGB rows, top first.
inline std::vector<uint8_t> asRgb(const uint8_t* bitmap) {
  platform::BitmapInfoHeader header;
  std::memcpy(&header, bitmap, sizeof header);
  EXPECT_EQ(header.biWidth, WIDTH);
  EXPECT_EQ(header.biHeight, HEIGHT);
  EXPECT_EQ(header.biBitCount, 24);
  const uint8_t* rows = bitmap + sizeof header;
  const size_t stride = static_cast<size_t>(platform::bitmapStride(WIDTH, 24));
  std::vector<uint8_t> rgb;
  for (int y = 0; y < HEIGHT; ++y) {
    const uint8_t* row = rows + (HEIGHT - 1 - y) * stride;
    for (int x = 0; x < WIDTH; ++x) rgb.insert(rgb.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
  }
  return rgb;
}

}  // namespace written_pictures
