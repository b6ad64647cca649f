#pragma once

namespace platform {
class Surface;
}
class Keymap;

// The per-pixel operators that combine two layer surfaces. Each blend writes
// its result over the upper (first) surface and only reads the lower; the
// pixel format of the upper surface is used for both. Every operator locks
// its first surface, then its second, and returns 1, or 0 when a lock fails
// (nothing changed; a first lock is undone when the second fails). Surfaces
// other than 320x240 with rows 640 bytes apart are refused (0).
class Blender {
 public:
  // The cross-fade takes its level from the keymap that *keymap points to
  // at the time of the call (the mixer's, which comes and goes).
  explicit Blender(const Keymap* const* keymap = nullptr);
  virtual ~Blender();
  Blender(const Blender&) = delete;
  Blender& operator=(const Blender&) = delete;

  // Each upper channel weighted by its own value: (u*u + l*(max - u)) / (max + 1).
  int selfKey(platform::Surface& upper, platform::Surface& lower);
  // Per-channel absolute difference.
  int difference(platform::Surface& upper, platform::Surface& lower);
  // Mix by the cross-fade level of the keymap (read at every call; above 31
  // counts as 15; the default level without a keymap).
  int crossFade(platform::Surface& upper, platform::Surface& lower);
  // The lower shows through where the upper is blue.
  int blueKey(platform::Surface& upper, platform::Surface& lower);
  // All 16 bits of every pixel of source into destination.
  int copy(platform::Surface& destination, platform::Surface& source);

  const Keymap* const* keymap;  // not owned
};

// The level the cross-fade mixes by: the keymap's level, 15 when it is above
// 31 or there is no keymap.
unsigned crossFadeLevel(const Keymap* keymap);
