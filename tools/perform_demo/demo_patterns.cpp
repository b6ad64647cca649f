/*
 * Computes each frame of a test picture from the pattern and frame number alone, so frames can be
 * asked for in any order. The pixels are written bottom row first as blue, green, red, then handed
 * to packBitmap.
 */
#include "demo_patterns.h"

#include <cmath>

#include "support/memory_clips.h"

namespace demo {

std::vector<uint8_t> patternFrame(int pattern, uint32_t n) {
  constexpr int W = 320;
  constexpr int H = 240;
  static const uint8_t BARS[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                     {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
  std::vector<uint8_t> rows(static_cast<size_t>(W) * 3 * H);
  double angle = 2.0 * 3.14159265358979 * n / PATTERN_FRAMES;
  // The centre stays within 70 to 250 across and 50 to 190 down, so the disc of radius 45 is never
  // cut off.
  int discX = 160 + static_cast<int>(90 * std::cos(angle));
  int discY = 120 + static_cast<int>(70 * std::sin(angle));
  for (int y = 0; y < H; ++y) {
    uint8_t* row = rows.data() + static_cast<size_t>(H - 1 - y) * W * 3;  // bottom row first
    for (int x = 0; x < W; ++x) {
      uint8_t r = 0, g = 0, b = 0;
      if (pattern == 0) {
        const uint8_t* bar = BARS[((x + 4 * static_cast<int>(n)) / 40) % 8];
        r = bar[0];
        g = bar[1];
        b = bar[2];
      } else if (pattern == 1) {
        // The mask wraps the ramp: at x = 319 and n = 2, 255 + 10 becomes 9.
        r = static_cast<uint8_t>((x * 255 / (W - 1) + n * 5) & 0xFF);
        g = static_cast<uint8_t>(y * 255 / (H - 1));
        b = 64;
      } else {
        int dx = x - discX;
        int dy = y - discY;
        bool inside = dx * dx + dy * dy < 45 * 45;
        r = g = inside ? 255 : 0;
        b = 255;
      }
      row[3 * x] = b;
      row[3 * x + 1] = g;
      row[3 * x + 2] = r;
    }
  }
  return platform::memory::packBitmap(W, H, 24, std::move(rows));
}

}  // namespace demo
