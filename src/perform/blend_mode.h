#pragma once
#include <cstdint>

// Stored as the value of preset key slots: a value whose low byte is non-zero
// is an EffectKind, otherwise one whose second byte is non-zero is a BlendMode.
enum BlendMode : int32_t {
  BLEND_CROSSFADE = 0x100,
  BLEND_SELF_KEY = 0x300,
  BLEND_DIFFERENCE = 0x500,
  BLEND_ALTERNATE = 0x600,
  BLEND_BLUE_KEY = 0x700,
};

enum EffectKind : int32_t {
  FX_NEGATIVE = 1,
  FX_HFLIP = 2,
  FX_VFLIP = 3,
  FX_QUAD = 4,
  FX_STROBE = 5,
  FX_TRAIL = 6,
};

inline bool isEffectValue(int32_t value) { return (value & 0xFF) != 0; }
inline bool isBlendModeValue(int32_t value) { return (value & 0xFF) == 0 && (value & 0xFF00) != 0; }
