#include <xmmintrin.h>

#include "clips/clip_player.h"
#include "platform/bitmap.h"
#include "platform/surface.h"
#include "video/frame_geometry.h"
#include "video/pixel_kernels.h"

namespace {

constexpr int SOURCE_BITS = 24;
constexpr size_t SOURCE_ROW_BYTES = static_cast<size_t>(FRAME_WIDTH) * 3;
constexpr size_t SOURCE_BYTES = SOURCE_ROW_BYTES * FRAME_HEIGHT;

// Only a 320x240 24-bit picture stored bottom row first, with all its pixel
// bytes present, is read; anything else would be read past its end.
bool isConvertible(const ClipFrame& frame) {
  if (!frame.header || !frame.pixels) return false;
  const platform::BitmapInfoHeader& h = *frame.header;
  return h.biWidth == FRAME_WIDTH && h.biHeight == FRAME_HEIGHT && h.biBitCount == SOURCE_BITS &&
         frame.pixelBytes >= SOURCE_BYTES;
}

}  // namespace

int ClipPlayer::convertCurrentFrame(platform::Surface& surface) {
  ClipFrame frame;
  if (!currentFrame(frame)) return 0;
  if (!isConvertible(frame)) return 0;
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
    const uint8_t* source = frame.pixels + static_cast<size_t>(FRAME_HEIGHT - 1 - y) * SOURCE_ROW_BYTES;
    auto* destination = reinterpret_cast<uint16_t*>(lock.pixels + static_cast<size_t>(y) * lock.pitch);
    // The rows are read from the end of the picture backwards, a pattern the
    // processor's own prefetcher does not follow: ask for the next row ahead.
    if (y + 1 < FRAME_HEIGHT)
      for (size_t at = 0; at < SOURCE_ROW_BYTES; at += 64)
        _mm_prefetch(reinterpret_cast<const char*>(source - SOURCE_ROW_BYTES + at), _MM_HINT_T0);
    kernels.convertRow(destination, source, FRAME_WIDTH, format);
  }
  surface.unlock();
  return 1;
}
