/*
 * Holds a 16-bit picture in one zeroed block and copies, scales and fills it row by row. Rows are
 * reached through the pitch and only width * 2 bytes of each are touched, so surfaces of different
 * pitch can be mixed. The blits and the fill refuse to run between lock and unlock, while the
 * direct pixel access ignores the lock.
 */
#include "platform/surface.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

constexpr size_t PIXEL_ALIGNMENT = 64;

// Every pixel of from twice, into to (2 * count pixels).
void doubleRow(uint16_t* to, const uint16_t* from, int count) {
  int x = 0;
#if defined(__SSE2__)
  for (; x + 8 <= count; x += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * x), _mm_unpacklo_epi16(v, v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * x + 8), _mm_unpackhi_epi16(v, v));
  }
#endif
  for (; x < count; ++x) to[2 * x] = to[2 * x + 1] = from[x];
}

// Every second pixel of from, starting with the first, into to (count
// pixels). to may be from itself: each write lands at or before its read.
void halveRow(uint16_t* to, const uint16_t* from, int count) {
  int x = 0;
#if defined(__SSE2__)
  // Both loads come before the store, which keeps this right in place: the first round reads
  // pixels 0 to 15 and writes 0 to 7, the next reads from 16 on.
  for (; x + 8 <= count; x += 8) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 2 * x));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 2 * x + 8));
    // Sign-extend the even pixels to 32 bits so the signed pack keeps them whole.
    a = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
    b = _mm_srai_epi32(_mm_slli_epi32(b, 16), 16);
    // The pack saturates: 0xFFFF taken as 65535 would become 0x7FFF, but as -1 it stays 0xFFFF.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_packs_epi32(a, b));
  }
#endif
  for (; x < count; ++x) to[x] = from[2 * x];
}

}  // namespace

// Each initializer uses members set before it, so width_, height_, pitch_ and storage_ must stay
// declared in this order. Width 3 with pitch 7 gives max(7, 6) = 7, rounded up to 8.
Surface::Surface(int width, int height, uint32_t greenMask, int pitch)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pitch_((std::max(pitch, width_ * 2) + 1) & ~1),
      greenMask_(greenMask),
      storage_(std::make_unique<uint8_t[]>(static_cast<size_t>(pitch_) * height_ + 1 + PIXEL_ALIGNMENT)) {
  const auto address = reinterpret_cast<uintptr_t>(storage_.get());
  // An address 16 past a boundary skips 48 bytes; the outer remainder turns a skip of 64 into 0
  // when the block is already aligned.
  bytes_ = storage_.get() + ((PIXEL_ALIGNMENT - address % PIXEL_ALIGNMENT) % PIXEL_ALIGNMENT);
}

Surface::~Surface() = default;

int Surface::lock(SurfaceLock& out) {
  if (locked_) return 0;
  // After failLockAfter(2) the first lock counts 2 down to 1 and succeeds, the second reaches 0
  // and fails. Locks refused above, or failed by locksFail_, leave the countdown alone.
  if (locksFail_ || (failCountdown_ > 0 && --failCountdown_ == 0)) {
    ++failedLocks_;
    return 0;
  }
  locked_ = true;
  out.pixels = bytes_;
  out.pitch = pitch_;
  out.greenMask = greenMask_;
  return 1;
}

int Surface::unlock() {
  if (!locked_) return 0;
  locked_ = false;
  return 1;
}

void Surface::failLockAfter(int n) { failCountdown_ = std::max(0, n); }

int Surface::blt(const Surface& source) {
  if (locked_ || source.locked_ || &source == this) return 0;
  if (source.width_ == width_ && source.height_ == height_) {
    for (int y = 0; y < height_; ++y) std::memcpy(rowAt(y), source.rowAt(y), static_cast<size_t>(width_) * 2);
    return 1;
  }
  // An empty source has no row to read from.
  if (source.width_ == 0 || source.height_ == 0) return 0;
  if (width_ == source.width_ * 2 && height_ == source.height_ * 2) {
    // The full-screen fallback: every source pixel becomes a 2x2 block.
    for (int sy = 0; sy < source.height_; ++sy) {
      doubleRow(rowAt(sy * 2), source.rowAt(sy), source.width_);
      std::memcpy(rowAt(sy * 2 + 1), rowAt(sy * 2), static_cast<size_t>(width_) * 2);
    }
    return 1;
  }
  for (int y = 0; y < height_; ++y) {
    // Rounds down, so the row stays below source.height_: from 240 rows to 100, row 99 reads 237.
    // The 64-bit product cannot overflow.
    const uint16_t* from = source.rowAt(static_cast<int>(static_cast<int64_t>(y) * source.height_ / height_));
    uint16_t* to = rowAt(y);
    for (int x = 0; x < width_; ++x) to[x] = from[static_cast<int64_t>(x) * source.width_ / width_];
  }
  return 1;
}

int Surface::bltShrinkToQuarter() {
  if (locked_) return 0;
  // Reads (2x, 2y) before writing (x, y) in memory order, so the source pixel
  // is never one already overwritten.
  const int halfWidth = width_ / 2;
  const int halfHeight = height_ / 2;
  // Odd sizes round down: a width of 5 keeps columns 0 and 2.
  for (int y = 0; y < halfHeight; ++y) halveRow(rowAt(y), rowAt(2 * y), halfWidth);
  return 1;
}

int Surface::bltFast(int x, int y, int left, int top, int right, int bottom) {
  if (locked_) return 0;
  if (left < 0 || top < 0 || right > width_ || bottom > height_ || left >= right || top >= bottom) return 0;
  const int w = right - left;
  const int h = bottom - top;
  // Nothing is clipped: on a 320 wide surface, a 160 wide rectangle put at x = 161 would end at
  // 321 and is refused whole.
  if (x < 0 || y < 0 || x + w > width_ || y + h > height_) return 0;
  for (int row = 0; row < h; ++row)
    std::memmove(rowAt(y + row) + x, rowAt(top + row) + left, static_cast<size_t>(w) * 2);
  return 1;
}

int Surface::colorFill(uint16_t color) {
  if (locked_) return 0;
  const size_t rowBytes = static_cast<size_t>(width_) * 2;
  // memset repeats a single byte, so it serves only colors whose two bytes match, such as 0x0000
  // or 0xFFFF, not 0x07E0.
  if ((color >> 8) == (color & 0xFF)) {
    for (int y = 0; y < height_; ++y) std::memset(rowAt(y), color & 0xFF, rowBytes);
    return 1;
  }
  // Fill the first row, then copy it into the others.
  std::fill_n(rowAt(0), width_, color);
  for (int y = 1; y < height_; ++y) std::memcpy(rowAt(y), rowAt(0), rowBytes);
  return 1;
}

// The coordinates are not checked; the caller keeps them inside the surface.
uint16_t Surface::pixel(int x, int y) const {
  uint16_t value;
  std::memcpy(&value, bytes_ + static_cast<size_t>(y) * pitch_ + 2 * static_cast<size_t>(x), 2);
  return value;
}

void Surface::setPixel(int x, int y, uint16_t value) {
  std::memcpy(bytes_ + static_cast<size_t>(y) * pitch_ + 2 * static_cast<size_t>(x), &value, 2);
}

}  // namespace platform
