#pragma once
#include <cstdint>

namespace platform::sdl {

// Widens a 16-bit picture (RGB565, or RGB555 when greenMask is
// GREEN_MASK_555) to 32-bit XRGB8888 by platform::widenPixel and enlarges it
// by a whole factor, each pixel becoming a scale x scale block. The destination must hold
// width*scale x height*scale pixels, rows dstPitch bytes apart.
void scaleToXrgb8888(const uint8_t* src, int srcPitch, int width, int height, uint32_t greenMask, int scale,
                     uint8_t* dst, int dstPitch);

// The XRGB8888 value of one 16-bit pixel, as scaleToXrgb8888 makes it (a
// table lookup).
uint32_t widenPixel(uint16_t pixel, uint32_t greenMask);

}  // namespace platform::sdl
