#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <utility>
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

// The beat a tick plays by, in microseconds of the tick's clock: a beat's
// moment and one beat's length.
struct RefBeat {
  bool running = false;
  int64_t anchorUs = 0;
  int64_t periodUs = 500000;
};

// What plays on the beat: the strobe's white frames and the alternate
// blend's steps on the starts of divisions of 4/division beats, clips
// stretched to whole beats.
struct RefSync {
  bool strobe = false;
  bool layers = false;
  bool loops = false;
  int division = 4;
};

// Whether a division starts after previousMs and by nowMs.
bool refDivisionStarts(const RefBeat& beat, int division, int32_t previousMs, int32_t nowMs);
// The speed that makes the clip span the power of two beats (1, 2, 4, ...)
// closest to its own length by ratio, or 1 when that is not within 0.7-1.4.
double refLoopSpeed(const RefBeat& beat, const TestClip& clip);

// A playing layer: its clip (nullptr for a clip that cannot be opened, whose
// layer never gets a picture) and when its key started it.
struct RefLayer {
  const TestClip* clip;
  int32_t startMs;
};

// The state one performance carries from tick to tick: three layer surfaces,
// three trail surfaces, the strobe toggle and the alternation counter, all
// starting fresh; and for the beat, the previous tick's time and where each
// stretched clip was when its speed last changed.
class ReferenceMixer {
 public:
  explicit ReferenceMixer(uint32_t mask);

  // One frame tick at nowMs with the layers (bottom first), blend mode, level
  // and effects (in press order) in force, on the beat of the beat member;
  // returns the picture shown.
  Picture tick(int32_t nowMs, const std::vector<RefLayer>& layers, int blendMode, int level,
               const std::vector<int>& effects);

  uint32_t mask;
  std::array<Picture, 3> layer;
  std::array<Picture, 3> trail;
  bool strobeToggle = true;
  uint32_t alternateCounter = 0;
  RefSync sync;
  RefBeat beat;  // set before each tick

 private:
  // A clip's position (seconds of clip time) once its speed changed.
  struct Warp {
    double speed = 1.0;
    double clockSeconds = 0.0;
    double positionSeconds = 0.0;
  };
  uint32_t frameIndex(const RefLayer& layer, int32_t nowMs);

  bool hasPrevious_ = false;
  int32_t previousMs_ = 0;
  std::map<std::pair<const TestClip*, int32_t>, Warp> warps_;
};
