// The reference formulas, one pixel at a time.
#include <algorithm>

#include "pixels/pixel_kernels.h"

using platform::PixelFormat;

namespace {

// The channels as plain integers, right-aligned, so the formulas below need not know where a field
// sits in the pixel.
struct Channels {
  unsigned r, g, b;
};

// Green is 5 bits in RGB555 and 6 bits in RGB565; bit 15 of RGB555 is no channel.
Channels split(uint16_t p, PixelFormat format) {
  if (format == PixelFormat::RGB555) return {(p >> 10) & 31u, (p >> 5) & 31u, p & 31u};
  return {(p >> 11) & 31u, (p >> 5) & 63u, p & 31u};
}

// Nothing is masked here: a channel above its field's maximum would spill into the neighbouring
// field. RGB555 pixels come out with bit 15 clear, whatever the input had.
uint16_t join(Channels c, PixelFormat format) {
  if (format == PixelFormat::RGB555) return static_cast<uint16_t>((c.r << 10) | (c.g << 5) | c.b);
  return static_cast<uint16_t>((c.r << 11) | (c.g << 5) | c.b);
}

// The upper channel is its own weight: bright values cover, dark ones let the lower through. The
// shift divides by 32 while the weights sum to 31, so u = 31 gives 961 >> 5 = 30, and black stays
// 0.
unsigned selfKey5(unsigned u, unsigned l) { return (u * u + l * (31 - u)) >> 5; }
unsigned selfKey6(unsigned u, unsigned l) { return (u * u + l * (63 - u)) >> 6; }
// Needs w in 0..31, as 31 - w is unsigned and would wrap.
unsigned mix5(unsigned a, unsigned b, unsigned w) { return (a * w + b * (31 - w)) >> 5; }
// RGB565 green mixed at 5 bits: both greens halved, the weight doubled, the
// result's lowest bit 0.
unsigned mixGreen565(unsigned a, unsigned b, unsigned w) {
  // With a = 63, b = 0, w = 31 this is (31 * 62) >> 6 = 30, doubled to 60. The weights sum to 63,
  // so b keeps a weight of 1 even at w = 31.
  return (((a >> 1) * (2 * w) + (b >> 1) * (63 - 2 * w)) >> 6) << 1;
}
unsigned absDiff(unsigned a, unsigned b) { return a > b ? a - b : b - a; }

void selfKey(uint16_t* upper, const uint16_t* lower, size_t count, PixelFormat format) {
  const bool wide = format == PixelFormat::RGB565;
  for (size_t i = 0; i < count; ++i) {
    Channels u = split(upper[i], format), l = split(lower[i], format);
    Channels out{selfKey5(u.r, l.r), wide ? selfKey6(u.g, l.g) : selfKey5(u.g, l.g), selfKey5(u.b, l.b)};
    upper[i] = join(out, format);
  }
}

void difference(uint16_t* upper, const uint16_t* lower, size_t count, PixelFormat format) {
  for (size_t i = 0; i < count; ++i) {
    Channels u = split(upper[i], format), l = split(lower[i], format);
    upper[i] = join({absDiff(u.r, l.r), absDiff(u.g, l.g), absDiff(u.b, l.b)}, format);
  }
}

void crossFade(uint16_t* upper, const uint16_t* lower, size_t count, PixelFormat format, unsigned level) {
  const bool wide = format == PixelFormat::RGB565;
  for (size_t i = 0; i < count; ++i) {
    Channels u = split(upper[i], format), l = split(lower[i], format);
    Channels out{mix5(u.r, l.r, level), wide ? mixGreen565(u.g, l.g, level) : mix5(u.g, l.g, level),
                 mix5(u.b, l.b, level)};
    upper[i] = join(out, format);
  }
}

void blueKey(uint16_t* upper, const uint16_t* lower, size_t count, PixelFormat format) {
  const bool wide = format == PixelFormat::RGB565;
  for (size_t i = 0; i < count; ++i) {
    Channels u = split(upper[i], format), l = split(lower[i], format);
    // Signed, because an unsigned difference would wrap instead of going below zero. RGB565 blue
    // 31, red 4, green 10 gives 31 - 4 - 5 = 22, so the lower pixel weighs 22 and the upper 9.
    const int key = wide ? static_cast<int>(u.b) - static_cast<int>(u.r) - static_cast<int>(u.g >> 1)
                         : static_cast<int>(u.b) - static_cast<int>(u.r >> 1) - static_cast<int>(u.g >> 1);
    const unsigned k = static_cast<unsigned>(std::max(0, key));
    Channels out{mix5(l.r, u.r, k), wide ? mixGreen565(l.g, u.g, k) : mix5(l.g, u.g, k), mix5(l.b, u.b, k)};
    upper[i] = join(out, format);
  }
}

void copy(uint16_t* destination, const uint16_t* source, size_t count) {
  for (size_t i = 0; i < count; ++i) destination[i] = source[i];
}

// Flipping a field's bits gives its maximum minus its value in either layout, so no format is
// needed. Bit 15 of RGB555 flips too.
void negative(uint16_t* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i) pixels[i] = static_cast<uint16_t>(pixels[i] ^ 0xFFFF);
}

// The pitch counts bytes, not pixels, so the offset is added before the cast.
uint16_t* rowAt(uint8_t* pixels, int y, size_t pitch) {
  return reinterpret_cast<uint16_t*>(pixels + static_cast<size_t>(y) * pitch);
}

void mirrorLeftRight(uint8_t* pixels, int width, int height, size_t pitch) {
  for (int y = 0; y < height; ++y) {
    uint16_t* row = rowAt(pixels, y, pitch);
    // The middle pixel of an odd width stays in place.
    for (int x = 0; x < width / 2; ++x) std::swap(row[x], row[width - 1 - x]);
  }
}

void mirrorTopBottom(uint8_t* pixels, int width, int height, size_t pitch) {
  for (int y = 0; y < height / 2; ++y) {
    uint16_t* top = rowAt(pixels, y, pitch);
    uint16_t* bottom = rowAt(pixels, height - 1 - y, pitch);
    for (int x = 0; x < width; ++x) std::swap(top[x], bottom[x]);
  }
}

// Source bytes run blue, green, red; low bits are cut off, not rounded. In RGB565, red 255, green
// 128, blue 7 become 31, 32, 0, or 0xFC00.
void convertRow(uint16_t* destination, const uint8_t* source, size_t count, PixelFormat format) {
  for (size_t x = 0; x < count; ++x) {
    const unsigned b = source[3 * x], g = source[3 * x + 1], r = source[3 * x + 2];
    destination[x] = format == PixelFormat::RGB555
                         ? static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))
                         : static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
  }
}

void trail(uint16_t* s, uint16_t* t0, uint16_t* t1, uint16_t* t2, size_t count, PixelFormat format,
           unsigned level) {
  for (size_t i = 0; i < count; ++i) {
    const uint16_t before = s[i];
    // Mixed in a local, since the unmixed pixel is still needed for t1 and t2.
    uint16_t mixed = before;
    crossFade(&mixed, &t1[i], 1, format, level);
    crossFade(&mixed, &t0[i], 1, format, level);
    t2[i] = before;
    // Must come before t1 is overwritten, or t0 would receive the current pixel instead of the
    // previous one.
    t0[i] = t1[i];
    t1[i] = before;
    s[i] = mixed;
  }
}

}  // namespace

// The vector kernels pass their leftover pixels here, so a formula changed here must change there
// too, or row ends would differ. Entries are positional and must follow the field order of
// PixelKernels.
const PixelKernels& scalarKernels() {
  static const PixelKernels kernels{"scalar",   selfKey,         difference,      crossFade, blueKey, copy,
                                    negative,   mirrorLeftRight, mirrorTopBottom, convertRow, trail};
  return kernels;
}
