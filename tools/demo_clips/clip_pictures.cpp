/*
 * Draws the frames of several animated test pictures. Each public function paints the whole
 * picture from the frame number alone or with the frame count, and keeps nothing between calls, so
 * frames can be drawn in any order. Where a frame count is used it must not be 0, since the frame
 * is divided by it to get the position in the loop.
 */
#include "clip_pictures.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;

// The clamp comes before the cast because converting an out-of-range double to a byte is
// undefined; fractions are cut off.
uint8_t clampByte(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); }

// Three cosines a third of a turn apart give the colour. The floor brings any h into 0 to 1, so
// negative input works too: -0.25 becomes 0.75.
void hue(double h, uint8_t& r, uint8_t& g, uint8_t& b) {
  h -= std::floor(h);
  r = clampByte(255 * (0.5 + 0.5 * std::cos(2 * PI * h)));
  g = clampByte(255 * (0.5 + 0.5 * std::cos(2 * PI * (h - 1.0 / 3))));
  b = clampByte(255 * (0.5 + 0.5 * std::cos(2 * PI * (h - 2.0 / 3))));
}

// Seven-segment digits, each segment a bar: a top, b top right, c bottom
// right, d bottom, e bottom left, f top left, g middle.
const uint8_t SEGMENTS[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// x and y are the top left corner, w and h the size and t the bar thickness. value must not be
// negative, or the remainder would index before the table.
void digit(Picture& p, int value, int x, int y, int w, int h, int t) {
  const uint8_t s = SEGMENTS[value % 10];
  const int mid = y + h / 2;
  if (s & 0x01) p.fillRect(x, y, x + w, y + t, 255, 255, 255);
  if (s & 0x02) p.fillRect(x + w - t, y, x + w, mid, 255, 255, 255);
  if (s & 0x04) p.fillRect(x + w - t, mid, x + w, y + h, 255, 255, 255);
  if (s & 0x08) p.fillRect(x, y + h - t, x + w, y + h, 255, 255, 255);
  if (s & 0x10) p.fillRect(x, mid, x + t, y + h, 255, 255, 255);
  if (s & 0x20) p.fillRect(x, y, x + t, mid, 255, 255, 255);
  // t - t / 2 keeps the bar t thick when t is odd.
  if (s & 0x40) p.fillRect(x, mid - t / 2, x + w, mid + t - t / 2, 255, 255, 255);
}

}  // namespace

void colourBars(Picture& p, int frame, int) {
  static const uint8_t BARS[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                     {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {16, 16, 16}};
  for (int y = 0; y < DEMO_HEIGHT; ++y)
    for (int x = 0; x < DEMO_WIDTH; ++x) {
      // The bars move 4 pixels left per frame: x = 36 is in bar 0 at frame 0 and in bar 1 at frame
      // 1. The modulo keeps the index within the table as long as DEMO_WIDTH is at most 320.
      const int bar = ((x + frame * 4) % DEMO_WIDTH) / 40;
      const uint8_t* c = BARS[bar];
      p.set(x, y, c[0], c[1], c[2]);
    }
}

void gradientSweep(Picture& p, int frame, int frameCount) {
  const double phase = static_cast<double>(frame) / frameCount;
  for (int y = 0; y < DEMO_HEIGHT; ++y)
    for (int x = 0; x < DEMO_WIDTH; ++x) {
      uint8_t r, g, b;
      // Pixels with the same x + y share a hue, which makes diagonal stripes; the phase takes them
      // through one full turn per loop.
      hue(phase + (x + y) / 560.0, r, g, b);
      p.set(x, y, r, g, b);
    }
}

void blueShapes(Picture& p, int frame, int frameCount) {
  p.fillRect(0, 0, DEMO_WIDTH, DEMO_HEIGHT, 0, 0, 255);
  const double a = 2 * PI * frame / frameCount;
  // A white disc circling the middle.
  const int cx = 160 + static_cast<int>(90 * std::cos(a));
  const int cy = 120 + static_cast<int>(70 * std::sin(a));
  for (int y = cy - 30; y <= cy + 30; ++y)
    for (int x = cx - 30; x <= cx + 30; ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 900) p.set(x, y, 255, 255, 255);
  // A yellow square going to and fro.
  const int sx = 40 + static_cast<int>(100 * (1 - std::cos(a)));
  p.fillRect(sx, 20, sx + 40, 60, 255, 220, 0);
  // A red triangle bobbing up and down.
  const int ty = 150 + static_cast<int>(30 * std::sin(2 * a));
  // The rows widen downwards from 1 pixel at the tip to 49 at row 49; the doubled angle makes two
  // bobs per loop.
  for (int row = 0; row < 50; ++row) p.fillRect(250 - row / 2, ty + row, 250 + row / 2 + 1, ty + row + 1, 230, 30, 30);
}

void checkerStrobe(Picture& p, int frame, int) {
  // Frames 0 to 2 are normal, 3 to 5 inverted, and so on.
  const bool inverted = (frame / 3) % 2 == 1;
  const int shift = frame * 2;
  for (int y = 0; y < DEMO_HEIGHT; ++y)
    for (int x = 0; x < DEMO_WIDTH; ++x) {
      const bool light = (((x + shift) / 40) + (y / 40)) % 2 == 0;
      const uint8_t v = light != inverted ? 255 : 0;
      p.set(x, y, v, v, v);
    }
}

void numberedFrames(Picture& p, int frame, int frameCount) {
  p.fillRect(0, 0, DEMO_WIDTH, DEMO_HEIGHT, 20, 20, 60);
  // Only the last two digits are shown, so frame 123 reads 23.
  const int tens = (frame / 10) % 10;
  const int ones = frame % 10;
  digit(p, tens, 70, 50, 80, 130, 16);
  digit(p, ones, 170, 50, 80, 130, 16);
  // How far through the loop.
  p.fillRect(20, 205, 300, 220, 60, 60, 100);
  // Using frame + 1 lets the last frame fill the bar to 300. Multiplying before dividing keeps the
  // precision: frame 0 of 25 gives 280 / 25 = 11 pixels.
  p.fillRect(20, 205, 20 + 280 * (frame + 1) / frameCount, 220, 255, 160, 0);
}

void expandingRings(Picture& p, int frame, int frameCount) {
  const double phase = static_cast<double>(frame) / frameCount;
  for (int y = 0; y < DEMO_HEIGHT; ++y)
    for (int x = 0; x < DEMO_WIDTH; ++x) {
      // Rings are 32 pixels wide and move outwards by two widths over the loop. Near the middle d
      // turns negative, and floor still gives a band from 0 to 1: -0.5 is ring -1, band 0.5. The
      // outer 0.4 of each ring is black.
      const double d = std::hypot(x - 160.0, y - 120.0) / 32.0 - phase * 2;
      const double band = d - std::floor(d);
      uint8_t r, g, b;
      hue(std::floor(d) / 5.0, r, g, b);
      if (band > 0.6) r = g = b = 0;
      p.set(x, y, r, g, b);
    }
}

void plasma(Picture& p, int frame, int frameCount) {
  const double t = 2 * PI * frame / frameCount;
  for (int y = 0; y < DEMO_HEIGHT; ++y)
    for (int x = 0; x < DEMO_WIDTH; ++x) {
      // t appears only in whole multiples, so the picture after the last frame would equal the
      // first and the loop has no jump. The sum lies within -4 to 4, which makes up to one hue
      // turn either way.
      const double v = std::sin(x / 23.0 + t) + std::sin(y / 17.0 - t) + std::sin((x + y) / 31.0 + 2 * t) +
                       std::sin(std::hypot(x - 160.0, y - 120.0) / 19.0 - t);
      uint8_t r, g, b;
      hue(v / 4.0, r, g, b);
      p.set(x, y, r, g, b);
    }
}

void radarSweep(Picture& p, int frame, int frameCount) {
  const double sweep = 2 * PI * frame / frameCount;
  for (int y = 0; y < DEMO_HEIGHT; ++y)
    for (int x = 0; x < DEMO_WIDTH; ++x) {
      const double dx = x - 160.0, dy = y - 120.0;
      const double r = std::hypot(dx, dy);
      double behind = sweep - std::atan2(dy, dx);
      // Brings the angle behind the beam into 0 to 2 * PI, so the trail does not break where atan2
      // jumps from PI to -PI.
      behind -= 2 * PI * std::floor(behind / (2 * PI));
      // Full green at the beam fades to nothing 2 radians behind it.
      double g = r < 110 ? 255 * std::max(0.0, 1 - behind / 2.0) : 0;
      // Faint circles at 30, 60 and 90 pixels and a dot in the middle; max keeps the trail where
      // it is brighter than 90.
      if (std::fabs(std::fmod(r, 30.0)) < 1.5 && r < 112) g = std::max(g, 90.0);
      p.set(x, y, 0, clampByte(g), clampByte(g / 3));
    }
}
