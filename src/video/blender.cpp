/*
 * Runs the active pixel kernels over two locked frame surfaces. Each operator hands a small lambda
 * to blendWith, which checks and locks the pair, calls it once for the whole frame and unlocks
 * again. The cross-fade alone needs outside state, the level of the current keymap.
 */
#include "video/blender.h"

#include "perform/constants.h"
#include "perform/keymap.h"
#include "pixels/frame_geometry.h"
#include "pixels/pixel_kernels.h"
#include "platform/surface.h"
#include "video/frame_surface.h"

using platform::Surface;
using platform::SurfaceLock;

namespace {

// Locks first, then second; when the second lock fails the first is undone.
bool lockPair(Surface& first, SurfaceLock& firstLock, Surface& second, SurfaceLock& secondLock) {
  // Checked before any lock: the kernels run through FRAME_PIXELS pixels from a bare pointer, so
  // another size or row pitch would take them to wrong memory.
  if (!isFrameSurface(first) || !isFrameSurface(second)) return false;
  if (!first.lock(firstLock)) return false;
  if (!second.lock(secondLock)) {
    first.unlock();
    return false;
  }
  return true;
}

// Unlocks in the reverse order of lockPair.
void unlockPair(Surface& first, Surface& second) {
  second.unlock();
  first.unlock();
}

uint16_t* pixelsOf(const SurfaceLock& lock) { return reinterpret_cast<uint16_t*>(lock.pixels); }

// The kernel runs only while both locks are held, since its pointers come from them.
template <typename Kernel>
int blendWith(Surface& upper, Surface& lower, Kernel kernel) {
  SurfaceLock upperLock, lowerLock;
  if (!lockPair(upper, upperLock, lower, lowerLock)) return 0;
  kernel(pixelsOf(upperLock), pixelsOf(lowerLock), platform::pixelFormatOf(upperLock.greenMask));
  unlockPair(upper, lower);
  return 1;
}

}  // namespace

// A level of 40 gives the default 15, not the maximum 31; 0 is valid and kept.
unsigned crossFadeLevel(const Keymap* keymap) {
  const unsigned level = keymap ? keymap->level : DEFAULT_LEVEL;
  return level > MAX_LEVEL ? DEFAULT_LEVEL : level;
}

// Keeps the address of the caller's pointer, which must outlive the blender; it may be null.
Blender::Blender(const Keymap* const* source) : keymap(source) {}
Blender::~Blender() = default;

int Blender::selfKey(Surface& upper, Surface& lower) {
  return blendWith(upper, lower, [](uint16_t* u, const uint16_t* l, platform::PixelFormat f) {
    activeKernels().selfKey(u, l, FRAME_PIXELS, f);
  });
}

int Blender::difference(Surface& upper, Surface& lower) {
  return blendWith(upper, lower, [](uint16_t* u, const uint16_t* l, platform::PixelFormat f) {
    activeKernels().difference(u, l, FRAME_PIXELS, f);
  });
}

int Blender::crossFade(Surface& upper, Surface& lower) {
  // Read once before locking and captured by value, so the whole frame is mixed by one level.
  const unsigned level = crossFadeLevel(keymap ? *keymap : nullptr);
  return blendWith(upper, lower, [level](uint16_t* u, const uint16_t* l, platform::PixelFormat f) {
    activeKernels().crossFade(u, l, FRAME_PIXELS, f, level);
  });
}

int Blender::blueKey(Surface& upper, Surface& lower) {
  return blendWith(upper, lower, [](uint16_t* u, const uint16_t* l, platform::PixelFormat f) {
    activeKernels().blueKey(u, l, FRAME_PIXELS, f);
  });
}

// The destination takes the upper's place, so it is locked first and written; the pixel format is
// ignored because whole 16-bit values are moved.
int Blender::copy(Surface& destination, Surface& source) {
  return blendWith(destination, source, [](uint16_t* d, const uint16_t* s, platform::PixelFormat) {
    activeKernels().copy(d, s, FRAME_PIXELS);
  });
}
