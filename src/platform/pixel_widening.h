#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/surface.h"

namespace platform {

// A 16-bit pixel as 8 bits per channel: each field's bits are repeated from
// the top to fill the byte (5 bits abcde -> abcdeabc, 6 bits abcdef ->
// abcdefab), so black stays 0 and full intensity becomes 255. The pixel
// format is the green mask's, as everywhere in the pipeline; bit 15 of an
// RGB555 pixel belongs to no channel and is dropped.
struct WidenedPixel {
  uint8_t r;
  uint8_t g;
  uint8_t b;
};

constexpr uint8_t widen5(uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }
constexpr uint8_t widen6(uint32_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

constexpr WidenedPixel widenPixel(uint16_t p, uint32_t greenMask) {
  if (greenMask == GREEN_MASK_555) return {widen5((p >> 10) & 31), widen5((p >> 5) & 31), widen5(p & 31)};
  return {widen5((p >> 11) & 31), widen6((p >> 5) & 63), widen5(p & 31)};
}

// count pixels of the format of greenMask as red, green, blue bytes, 3 per
// pixel, into rgb: what an encoder of 24-bit pictures takes.
inline void widenPixels(const uint16_t* pixels, size_t count, uint32_t greenMask, uint8_t* rgb) {
  for (size_t i = 0; i < count; ++i) {
    const WidenedPixel p = widenPixel(pixels[i], greenMask);
    rgb[3 * i] = p.r;
    rgb[3 * i + 1] = p.g;
    rgb[3 * i + 2] = p.b;
  }
}

}  // namespace platform
