/*
 * Paints one small picture into a thumbnail: the header first, then each pixel's colour computed
 * from its position by a formula chosen by the scene number. Rows are stored bottom-up in blue,
 * green, red order, while the formulas use y counted from the top. Nothing is random or kept
 * between calls, so a scene number gives the same picture again.
 */
#include "scene_thumbnails.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "clips/thumbnail.h"

void paintScene(Thumbnail& thumbnail, int scene) {
  thumbnail.bytes.fill(0);
  writeThumbnailHeader(thumbnail);
  uint8_t* p = thumbnail.pixels();
  for (int row = 0; row < THUMB_HEIGHT; ++row) {
    const int y = THUMB_HEIGHT - 1 - row;  // from the top
    for (int x = 0; x < THUMB_WIDTH; ++x) {
      int r = 0;
      int g = 0;
      int b = 0;
      switch (scene) {
        case 0: {  // sunset
          r = 255 - y * 4;
          g = 120 - y * 4;
          b = 60 + y * 5;
          const double d = std::hypot(x - 16.0, y - 14.0);
          if (d < 5) {
            r = 255;
            g = 230;
            b = 90;
          }
          // The ground comes after the sun: the disc centred on y = 14 would reach past y = 16,
          // and this cuts it off at the horizon.
          if (y >= 16) r = g = b = 20;
          break;
        }
        case 1:  // sea
          r = 20;
          g = 90 + y * 3;
          b = 160 + y * 3;
          if (y < 8) {
            r = 150;
            g = 200;
            b = 250;
          } else if ((x + 3 * y) % 11 == 0) {
            r = g = b = 240;
          }
          break;
        case 2:  // city at night
          r = 10;
          g = 10;
          b = 40;
          // Roof heights differ by column: x = 1 gives 7 % 9 = 7, so its wall starts at y = 16,
          // while x = 2 gives 5 and starts at y = 14. Each fourth column stays sky as a gap.
          if (y > 8 + (x * 7) % 9 && (x % 4 != 3)) {
            r = g = b = 35;
            if (x % 2 == 0 && y % 3 == 0) {
              r = 250;
              g = 210;
              b = 80;
            }
          }
          break;
        case 3: {  // colour bars
          static const int bars[8][3] = {{192, 192, 192}, {192, 192, 0}, {0, 192, 192}, {0, 192, 0},
                                         {192, 0, 192},   {192, 0, 0},   {0, 0, 192},   {16, 16, 16}};
          // Eight bars of four pixels cover x from 0 to 31, so a wider thumbnail would read past
          // the table.
          const int* c = bars[x / 4];
          r = c[0];
          g = c[1];
          b = c[2];
          break;
        }
        default: {  // light show
          const double f = 0.15 + 0.1 * (scene % 4);
          r = int(127 + 127 * std::sin(x * f + scene));
          g = int(127 + 127 * std::sin(y * f * 1.5 + scene * 2));
          b = int(127 + 127 * std::sin((x - y) * f * (scene % 2 ? 1 : -2)));
          break;
        }
      }
      // A row is 96 bytes, 32 pixels of 3 bytes, and needs no padding.
      uint8_t* px = p + row * 96 + x * 3;
      px[0] = uint8_t(std::clamp(b, 0, 255));
      px[1] = uint8_t(std::clamp(g, 0, 255));
      px[2] = uint8_t(std::clamp(r, 0, 255));
    }
  }
}
