#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "perform/keymap.h"
#include "pixels/frame_geometry.h"
#include "platform/surface.h"
#include "video/mixer.h"

namespace video_test {

inline std::unique_ptr<platform::Surface> frameSurface(uint32_t greenMask, uint16_t fill = 0) {
  auto s = std::make_unique<platform::Surface>(FRAME_WIDTH, FRAME_HEIGHT, greenMask);
  if (fill) s->colorFill(fill);
  return s;
}

// Every pixel of the surface, row by row.
inline std::vector<uint16_t> pixelsOf(const platform::Surface& s) {
  std::vector<uint16_t> out;
  out.reserve(static_cast<size_t>(s.width()) * s.height());
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) out.push_back(s.pixel(x, y));
  return out;
}

inline void setPixels(platform::Surface& s, const std::vector<uint16_t>& pixels) {
  size_t i = 0;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) s.setPixel(x, y, pixels[i++]);
}

// A picture where every pixel differs from its neighbours.
inline std::vector<uint16_t> patternPixels(uint32_t seed) {
  std::vector<uint16_t> p(FRAME_PIXELS);
  uint32_t state = seed;
  for (auto& v : p) {
    state = state * 1664525u + 1013904223u;
    v = static_cast<uint16_t>(state >> 16);
  }
  return p;
}

// A keymap and a mixer on it, as the pipeline expects.
class MixerOnKeymap {
 public:
  MixerOnKeymap() { mixer.keymap = &keymap_; }
  Keymap& keymap() { return keymap_; }
  Mixer mixer;  // on the keymap

 private:
  Keymap keymap_;
};

}  // namespace video_test
