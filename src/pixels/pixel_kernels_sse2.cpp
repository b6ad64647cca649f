// The x86-64 baseline: eight pixels per step in SSE2.
#include <emmintrin.h>

#include "pixels/pixel_kernels.h"
#include "pixels/vector_kernels.h"

namespace {

struct Sse2 {
  using Reg = __m128i;
  static constexpr size_t LANES = 8;
  static Reg load(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void store(uint16_t* p, Reg v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  static Reg set1(uint16_t v) { return _mm_set1_epi16(static_cast<short>(v)); }
  static Reg andv(Reg a, Reg b) { return _mm_and_si128(a, b); }
  static Reg orv(Reg a, Reg b) { return _mm_or_si128(a, b); }
  static Reg xorv(Reg a, Reg b) { return _mm_xor_si128(a, b); }
  static Reg add(Reg a, Reg b) { return _mm_add_epi16(a, b); }
  static Reg sub(Reg a, Reg b) { return _mm_sub_epi16(a, b); }
  static Reg mullo(Reg a, Reg b) { return _mm_mullo_epi16(a, b); }
  static Reg mulhi(Reg a, Reg b) { return _mm_mulhi_epu16(a, b); }
  static Reg subs(Reg a, Reg b) { return _mm_subs_epu16(a, b); }
  template <int N>
  static Reg srli(Reg a) { return _mm_srli_epi16(a, N); }
  template <int N>
  static Reg slli(Reg a) { return _mm_slli_epi16(a, N); }
  static Reg reverse(Reg a) {
    const Reg halves = _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0x1B), 0x1B);
    return _mm_shuffle_epi32(halves, 0x4E);
  }
};

// Four 24-bit pixels, one in each 32-bit lane as B | G << 8 | R << 16 (the top
// byte is ignored), into four 16-bit pixels in the low half.
inline __m128i packPixels(__m128i v, platform::PixelFormat format) {
  const __m128i m5 = _mm_set1_epi32(0x1F);
  __m128i out;
  if (format == platform::PixelFormat::RGB565) {
    out = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 3), m5),
                       _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 5), _mm_set1_epi32(0x07E0)),
                                    _mm_and_si128(_mm_srli_epi32(v, 8), _mm_set1_epi32(0xF800))));
  } else {
    out = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 3), m5),
                       _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 6), _mm_set1_epi32(0x03E0)),
                                    _mm_and_si128(_mm_srli_epi32(v, 9), _mm_set1_epi32(0x7C00))));
  }
  return out;
}

// Spreads the first 12 bytes (four pixels) of v over the four 32-bit lanes.
inline __m128i spreadPixels(__m128i v) {
  const __m128i p01 = _mm_unpacklo_epi32(v, _mm_srli_si128(v, 3));
  const __m128i p23 = _mm_unpacklo_epi32(_mm_srli_si128(v, 6), _mm_srli_si128(v, 9));
  return _mm_unpacklo_epi64(p01, p23);
}

// 32-bit lanes holding values up to 0xFFFF to 16 bits without saturation.
inline __m128i narrow(__m128i a, __m128i b) {
  a = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
  b = _mm_srai_epi32(_mm_slli_epi32(b, 16), 16);
  return _mm_packs_epi32(a, b);
}

void convertRowSse2(uint16_t* destination, const uint8_t* source, size_t count, platform::PixelFormat format) {
  size_t x = 0;
  // Eight pixels (24 bytes) per step, read as bytes 0-15 and 8-23 so no load
  // leaves the step's own bytes.
  for (; x + 8 <= count; x += 8) {
    const uint8_t* s = source + 3 * x;
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i second = _mm_srli_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 8)), 4);
    const __m128i lo = packPixels(spreadPixels(first), format);
    const __m128i hi = packPixels(spreadPixels(second), format);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + x), narrow(lo, hi));
  }
  if (x < count) scalarKernels().convertRow(destination + x, source + 3 * x, count - x, format);
}

}  // namespace

const PixelKernels& sse2Kernels() {
  static const PixelKernels kernels{"sse2",
                                    selfKeyKernel<Sse2>,
                                    differenceKernel<Sse2>,
                                    crossFadeKernel<Sse2>,
                                    blueKeyKernel<Sse2>,
                                    copyKernel<Sse2>,
                                    negativeKernel<Sse2>,
                                    mirrorLeftRightKernel<Sse2>,
                                    mirrorTopBottomKernel<Sse2>,
                                    convertRowSse2,
                                    trailKernel<Sse2>};
  return kernels;
}
