#include "clips/clip_player.h"
#include "pixels/frame_geometry.h"
#include "pixels/pixel_kernels.h"
#include "platform/bitmap.h"
#include "platform/surface.h"

int ClipPlayer::convertCurrentFrame(platform::Surface& surface) {
  ClipFrame frame;
  if (!currentFrame(frame)) return 0;
  // Only a 320x240 24-bit picture stored bottom row first, with all its pixel
  // bytes present, is read; anything else would be read past its end.
  if (!frame.isStandardFormat()) return 0;
  if (surface.width() < FRAME_WIDTH || surface.height() < FRAME_HEIGHT) return 0;
  platform::SurfaceLock lock;
  if (!surface.lock(lock)) return 0;
  if (lock.pitch < FRAME_PITCH) {
    surface.unlock();
    return 0;
  }
  const platform::PixelFormat format = platform::pixelFormatOf(lock.greenMask);
  const PixelKernels& kernels = activeKernels();
  // Surface row y comes from source row 239 - y counted from the bottom.
  for (int y = 0; y < FRAME_HEIGHT; ++y) {
    const uint8_t* source = frame.pixels + static_cast<size_t>(FRAME_HEIGHT - 1 - y) * CLIP_FRAME_STRIDE;
    auto* destination = reinterpret_cast<uint16_t*>(lock.pixels + static_cast<size_t>(y) * lock.pitch);
    // The rows are read from the end of the picture backwards, a pattern the
    // processor's own prefetcher does not follow: ask for the next row ahead.
    if (y + 1 < FRAME_HEIGHT)
      for (size_t at = 0; at < CLIP_FRAME_STRIDE; at += 64)
        __builtin_prefetch(source - CLIP_FRAME_STRIDE + at, 0, 3);  // read, keep in every cache level
    kernels.convertRow(destination, source, FRAME_WIDTH, format);
  }
  surface.unlock();
  return 1;
}
