#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "test_clips.h"

// Expected pictures worked out from the instrument's rules with plain
// integer formulas of our own, to hold the renderer's output against.

constexpr uint32_t MASK_565 = 0x07E0;
constexpr uint32_t MASK_555 = 0x03E0;
constexpr int PICTURE_PIXELS = 320 * 240;

using Picture = std::vector<uint16_t>;  // 320x240, top row first

Picture blackPicture();
Picture convertImage(const ClipImage& image, uint32_t mask);

uint16_t selfKeyPixel(uint16_t upper, uint16_t lower, uint32_t mask);
uint16_t differencePixel(uint16_t upper, uint16_t lower, uint32_t mask);
uint16_t crossFadePixel(uint16_t upper, uint16_t lower, int level, uint32_t mask);
uint16_t blueKeyPixel(uint16_t upper, uint16_t lower, uint32_t mask);

// Which frame of a clip shows at nowMs when its player started at startMs.
uint32_t clipFrameIndex(const TestClip& clip, int32_t startMs, int32_t nowMs);

enum RefBlend { REF_CROSSFADE = 0x100, REF_SELF_KEY = 0x300, REF_DIFFERENCE = 0x500, REF_ALTERNATE = 0x600,
                REF_BLUE_KEY = 0x700 };
enum RefEffect { REF_NEGATIVE = 1, REF_HFLIP = 2, REF_VFLIP = 3, REF_QUAD = 4, REF_STROBE = 5, REF_TRAIL = 6 };

// A playing layer: its clip (nullptr for a clip that cannot be opened, whose
// layer never gets a picture) and when its key started it.
struct RefLayer {
  const TestClip* clip;
  int32_t startMs;
};

// The state one performance carries from tick to tick: three layer surfaces,
// three trail surfaces, the strobe toggle and the alternation counter, all
// starting fresh.
class ReferenceMixer {
 public:
  explicit ReferenceMixer(uint32_t mask);

  // One frame tick at nowMs with the layers (bottom first), blend mode, level
  // and effects (in press order) in force; returns the picture shown.
  Picture tick(int32_t nowMs, const std::vector<RefLayer>& layers, int blendMode, int level,
               const std::vector<int>& effects);

  uint32_t mask;
  std::array<Picture, 3> layer;
  std::array<Picture, 3> trail;
  bool strobeToggle = true;
  uint32_t alternateCounter = 0;
};
