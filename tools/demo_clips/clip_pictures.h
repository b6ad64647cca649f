/*
 * Gives the demo clip painters an RGB frame buffer, with a bounds-checked pixel write and a
 * rectangle fill built on it. The painters share one signature, so a table can hold them as plain
 * function pointers.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The pictures of the demo clips: frame n of each, 320x240 RGB, top row first.
constexpr int DEMO_WIDTH = 320;
constexpr int DEMO_HEIGHT = 240;

struct Picture {
  std::vector<uint8_t> rgb = std::vector<uint8_t>(DEMO_WIDTH * DEMO_HEIGHT * 3);
  // Pixels outside the picture are dropped, so shapes may run over an edge. Pixel (1, 2) starts at
  // byte (2 * 320 + 1) * 3 = 1923.
  void set(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    if (x < 0 || y < 0 || x >= DEMO_WIDTH || y >= DEMO_HEIGHT) return;
    uint8_t* p = &rgb[(static_cast<size_t>(y) * DEMO_WIDTH + x) * 3];
    p[0] = r;
    p[1] = g;
    p[2] = b;
  }
  // x1 and y1 are exclusive: equal bounds paint nothing.
  void fillRect(int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) set(x, y, r, g, b);
  }
};

using PictureMaker = void (*)(Picture& picture, int frame, int frameCount);

void colourBars(Picture& p, int frame, int frameCount);
void gradientSweep(Picture& p, int frame, int frameCount);
void blueShapes(Picture& p, int frame, int frameCount);
void checkerStrobe(Picture& p, int frame, int frameCount);
void numberedFrames(Picture& p, int frame, int frameCount);
void expandingRings(Picture& p, int frame, int frameCount);
void plasma(Picture& p, int frame, int frameCount);
void radarSweep(Picture& p, int frame, int frameCount);
