#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A 320x240 picture of 8-bit channels, top row first.
struct ClipImage {
  static constexpr int WIDTH = 320;
  static constexpr int HEIGHT = 240;
  std::vector<uint8_t> bgr = std::vector<uint8_t>(WIDTH * HEIGHT * 3);  // blue, green, red per pixel

  uint8_t* at(int x, int y) { return bgr.data() + (static_cast<size_t>(y) * WIDTH + x) * 3; }
  const uint8_t* at(int x, int y) const { return bgr.data() + (static_cast<size_t>(y) * WIDTH + x) * 3; }
  void fill(uint8_t b, uint8_t g, uint8_t r);
};

// A clip as the tests know it: its frames exactly as stored, its rate.
struct TestClip {
  std::string path;
  uint32_t rate = 10;
  uint32_t scale = 1;
  std::vector<ClipImage> frames;
};

// Writes an uncompressed AVI of 24-bit frames stored bottom row first, the
// form every decoder hands back unchanged. width/height other than 320x240
// and bitCount 16 are for clips the instrument must refuse (the pixels are
// then not taken from frames but left grey).
bool writeRawAvi(const std::string& path, const std::vector<ClipImage>& frames, uint32_t rate, uint32_t scale);
bool writeRawAviOfSize(const std::string& path, int width, int height, int bitCount, int frameCount, bool topDown);

// Pictures with every channel value in play: a different mix per clip
// (seed) and frame, with some pure blue areas for the blue key.
ClipImage patternImage(int seed, int frame);
