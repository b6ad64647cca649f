#pragma once

namespace platform {
class Surface;
}

// The post effects applied to the mixed picture (the trail lives in the Mixer,
// which owns the blender and the trail surfaces). Each returns 1; the negative
// and the mirrors return 0, leaving the picture alone, when the lock fails.
class EffectRack {
 public:
  EffectRack();
  virtual ~EffectRack();
  EffectRack(const EffectRack&) = delete;
  EffectRack& operator=(const EffectRack&) = delete;

  // Every pixel complemented (P xor 0xFFFF, bit 15 of RGB555 included).
  int negative(platform::Surface& surface);
  // Pixel x of every row exchanged with pixel 319 - x.
  int mirrorLeftRight(platform::Surface& surface);
  // Row y exchanged with row 239 - y.
  int mirrorTopBottom(platform::Surface& surface);
  // The picture shrunk into its top-left quarter, then copied to the other three.
  int quad(platform::Surface& surface);
  // White in every other application, by strobeToggle.
  int strobe(platform::Surface& surface);
  // White, leaving strobeToggle alone (the strobe on the beat).
  int flash(platform::Surface& surface);

  // Set for a new rack, flipped by every strobe.
  bool strobeToggle = true;
};
