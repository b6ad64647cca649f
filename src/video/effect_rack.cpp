/*
 * Applies whole-picture effects directly to a 16-bit surface. The negative and the mirrors share
 * inPlace, which locks the pixels and passes them to the active kernel set, while quad and flash
 * use the surface's own blits and fill. Only strobe keeps state from one call to the next.
 */
#include "video/effect_rack.h"

#include "pixels/frame_geometry.h"
#include "pixels/pixel_kernels.h"
#include "platform/surface.h"
#include "video/frame_surface.h"

using platform::Surface;
using platform::SurfaceLock;


namespace {

constexpr uint16_t WHITE = 0xFFFF;

template <typename Kernel>
int inPlace(Surface& surface, Kernel kernel) {
  SurfaceLock lock;
  // The size check runs before the lock because the kernels get fixed frame dimensions, not the
  // surface's own; a refused surface is never locked.
  if (!isFrameSurface(surface) || !surface.lock(lock)) return 0;
  kernel(lock.pixels);
  surface.unlock();
  return 1;
}

}  // namespace

EffectRack::EffectRack() = default;
EffectRack::~EffectRack() = default;

int EffectRack::negative(Surface& surface) {
  return inPlace(surface,
                 [](uint8_t* pixels) { activeKernels().negative(reinterpret_cast<uint16_t*>(pixels), FRAME_PIXELS); });
}

int EffectRack::mirrorLeftRight(Surface& surface) {
  return inPlace(surface, [](uint8_t* pixels) {
    activeKernels().mirrorLeftRight(pixels, FRAME_WIDTH, FRAME_HEIGHT, FRAME_PITCH);
  });
}

int EffectRack::mirrorTopBottom(Surface& surface) {
  return inPlace(surface, [](uint8_t* pixels) {
    activeKernels().mirrorTopBottom(pixels, FRAME_WIDTH, FRAME_HEIGHT, FRAME_PITCH);
  });
}

int EffectRack::quad(Surface& surface) {
  constexpr int HALF_WIDTH = FRAME_WIDTH / 2;
  constexpr int HALF_HEIGHT = FRAME_HEIGHT / 2;
  surface.bltShrinkToQuarter();
  // The shrink must come first, since these copies repeat its result at (0,120), (160,0) and
  // (160,120) of a 320x240 frame.
  surface.bltFast(0, HALF_HEIGHT, 0, 0, HALF_WIDTH, HALF_HEIGHT);
  surface.bltFast(HALF_WIDTH, 0, 0, 0, HALF_WIDTH, HALF_HEIGHT);
  surface.bltFast(HALF_WIDTH, HALF_HEIGHT, 0, 0, HALF_WIDTH, HALF_HEIGHT);
  return 1;
}

int EffectRack::flash(Surface& surface) {
  surface.colorFill(WHITE);
  return 1;
}

int EffectRack::strobe(Surface& surface) {
  // Starting from true, successive calls give white, untouched, white, untouched.
  if (strobeToggle) {
    flash(surface);
    strobeToggle = false;
  } else {
    strobeToggle = true;
  }
  return 1;
}
