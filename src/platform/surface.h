#pragma once
#include <cstdint>
#include <memory>

namespace platform {

// Green masks of the two 16-bit pixel formats. Any mask other than
// GREEN_MASK_555 is treated as RGB565 by the pixel code.
constexpr uint32_t GREEN_MASK_555 = 0x03E0;  // RGB555: red 10-14, green 5-9, blue 0-4, bit 15 unused
constexpr uint32_t GREEN_MASK_565 = 0x07E0;  // RGB565: red 11-15, green 5-10, blue 0-4

enum class PixelFormat { RGB555, RGB565 };

// The format is decided from the green mask of the surface being written.
inline PixelFormat pixelFormatOf(uint32_t greenMask) {
  return greenMask == GREEN_MASK_555 ? PixelFormat::RGB555 : PixelFormat::RGB565;
}

// What a lock hands out: the first pixel, the distance between rows in bytes
// and the green mask of the pixel format.
struct SurfaceLock {
  uint8_t* pixels = nullptr;
  int32_t pitch = 0;
  uint32_t greenMask = 0;
};

// A picture of 16-bit pixels in system memory, our stand-in for a DirectDraw
// surface. Layer and trail surfaces are 320x240 with rows 640 bytes apart; the
// pixel loops rely on that pitch, so a larger pitch is only for surfaces that
// are reached row by row (the frame conversion, the blitter). A new surface is
// black (every byte zero).
class Surface {
 public:
  // pitch 0 means width * 2. A pitch below width * 2 is raised to it, an odd
  // one to the next even number.
  Surface(int width, int height, uint32_t greenMask, int pitch = 0);
  virtual ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  int pitch() const { return pitch_; }
  uint32_t greenMask() const { return greenMask_; }

  // Lock: 1 and the pixel address, pitch and green mask in out; 0 (out left
  // alone) when the lock fails: the surface is already locked, or a failure
  // was asked for with failLockAfter. The pixels stay valid until unlock.
  int lock(SurfaceLock& out);
  // Unlock: 1, or 0 when the surface was not locked. What was written stays.
  int unlock();
  bool isLocked() const { return locked_; }

  // For tests: the n-th next lock fails (n = 1: the very next one), once.
  // n <= 0 cancels a pending failure. Failed locks are counted.
  void failLockAfter(int n);
  // For tests: every lock fails while set.
  void setLocksFail(bool fail) { locksFail_ = fail; }
  int failedLocks() const { return failedLocks_; }

  // Blitter. Each returns 1 when done and 0 when it did nothing (a locked
  // surface or a rectangle outside the surface); callers in the pipeline do
  // not look at the result.

  // Blt whole to whole: source over the whole of this surface, stretched by
  // nearest pixel when the sizes differ (320x240 into 640x480 doubles every
  // pixel). The bits are copied as they are, whatever the formats.
  int blt(const Surface& source);
  // Blt of this whole surface into its own top-left quarter
  // (0,0)-(width/2,height/2): every second pixel of every second row,
  // starting at row 0 and column 0. The rest of the surface is left alone.
  int bltShrinkToQuarter();
  // BltFast without colour key: the rectangle (left,top)-(right,bottom) of
  // this surface (right and bottom exclusive) copied to the point (x, y) of
  // this surface. Overlapping rectangles are not supported.
  int bltFast(int x, int y, int left, int top, int right, int bottom);
  // Blt colour fill: every pixel set to color.
  int colorFill(uint16_t color);

  // Direct pixel access for tests and tools (no lock needed).
  uint16_t pixel(int x, int y) const;
  void setPixel(int x, int y, uint16_t value);
  // Row y's width pixels, for reading without a lock.
  const uint16_t* pixelRow(int y) const { return rowAt(y); }

 private:
  uint16_t* rowAt(int y) { return reinterpret_cast<uint16_t*>(bytes_ + static_cast<size_t>(y) * pitch_); }
  const uint16_t* rowAt(int y) const {
    return reinterpret_cast<const uint16_t*>(bytes_ + static_cast<size_t>(y) * pitch_);
  }

  int width_;
  int height_;
  int pitch_;
  uint32_t greenMask_;
  // The pixels start on a 64-byte boundary, so no vector load of a row's
  // start straddles two cache lines.
  std::unique_ptr<uint8_t[]> storage_;
  uint8_t* bytes_ = nullptr;
  bool locked_ = false;
  int failCountdown_ = 0;
  bool locksFail_ = false;
  int failedLocks_ = 0;
};

}  // namespace platform
