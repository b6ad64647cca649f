/*
 * Enlarges 16-bit pictures by looking pixels up in a table of 32-bit values. A source row is
 * widened and stretched sideways once, and the finished row is then copied down for the rest of
 * its block.
 */
#include "backends/sdl/integer_scaler.h"

#include <array>
#include <cstring>
#include <memory>

#include "platform/pixel_widening.h"

namespace platform::sdl {
namespace {

// One table per format: 256 KiB each, made at first use.
const uint32_t* table(uint32_t greenMask) {
  static std::unique_ptr<uint32_t[]> t565;
  static std::unique_ptr<uint32_t[]> t555;
  bool is555 = greenMask == GREEN_MASK_555;
  std::unique_ptr<uint32_t[]>& t = is555 ? t555 : t565;
  if (!t) {
    t = std::make_unique<uint32_t[]>(65536);
    for (uint32_t p = 0; p < 65536; ++p) {
      WidenedPixel w = platform::widenPixel(static_cast<uint16_t>(p), is555 ? GREEN_MASK_555 : GREEN_MASK_565);
      // Red 0x12, green 0x34 and blue 0x56 give 0xFF123456; the top byte is set throughout.
      t[p] = 0xFF000000u | (uint32_t{w.r} << 16) | (uint32_t{w.g} << 8) | w.b;
    }
  }
  return t.get();
}

}  // namespace

uint32_t widenPixel(uint16_t pixel, uint32_t greenMask) { return table(greenMask)[pixel]; }

void scaleToXrgb8888(const uint8_t* src, int srcPitch, int width, int height, uint32_t greenMask, int scale,
                     uint8_t* dst, int dstPitch) {
  if (!src || !dst || width <= 0 || height <= 0 || scale <= 0) return;
  const uint32_t* widen = table(greenMask);
  // Picture bytes without padding: a width of 100 at scale 3 gives 1200, and the rest of dstPitch
  // is left untouched.
  const size_t rowBytes = static_cast<size_t>(width) * scale * 4;
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const uint16_t*>(src + static_cast<size_t>(y) * srcPitch);
    // At scale 3, source row 2 fills destination rows 6 to 8.
    uint8_t* first = dst + static_cast<size_t>(y) * scale * dstPitch;
    auto* out = reinterpret_cast<uint32_t*>(first);
    for (int x = 0; x < width; ++x) {
      uint32_t v = widen[in[x]];
      for (int k = 0; k < scale; ++k) *out++ = v;
    }
    for (int k = 1; k < scale; ++k) std::memcpy(first + static_cast<size_t>(k) * dstPitch, first, rowBytes);
  }
}

}  // namespace platform::sdl
