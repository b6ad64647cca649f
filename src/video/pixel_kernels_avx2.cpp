// Sixteen pixels per step in AVX2, chosen at run time where the processor has it.
#include <immintrin.h>

#include "video/pixel_kernels.h"
#include "video/vector_kernels.h"

namespace {

struct Avx2 {
  using Reg = __m256i;
  static constexpr size_t LANES = 16;
  static Reg load(const uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static void store(uint16_t* p, Reg v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
  static Reg set1(uint16_t v) { return _mm256_set1_epi16(static_cast<short>(v)); }
  static Reg andv(Reg a, Reg b) { return _mm256_and_si256(a, b); }
  static Reg orv(Reg a, Reg b) { return _mm256_or_si256(a, b); }
  static Reg xorv(Reg a, Reg b) { return _mm256_xor_si256(a, b); }
  static Reg add(Reg a, Reg b) { return _mm256_add_epi16(a, b); }
  static Reg sub(Reg a, Reg b) { return _mm256_sub_epi16(a, b); }
  static Reg mullo(Reg a, Reg b) { return _mm256_mullo_epi16(a, b); }
  static Reg subs(Reg a, Reg b) { return _mm256_subs_epu16(a, b); }
  template <int N>
  static Reg srli(Reg a) { return _mm256_srli_epi16(a, N); }
  template <int N>
  static Reg slli(Reg a) { return _mm256_slli_epi16(a, N); }
  static Reg reverse(Reg a) {
    const Reg inLane = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1,  //
                                        14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
    return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(a, inLane), 0x4E);
  }
};

// Eight 32-bit lanes of B | G << 8 | R << 16 into 16-bit pixel values.
inline __m256i packPixels(__m256i v, platform::PixelFormat format) {
  const __m256i m5 = _mm256_set1_epi32(0x1F);
  if (format == platform::PixelFormat::RGB565) {
    return _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(v, 3), m5),
                           _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(v, 5), _mm256_set1_epi32(0x07E0)),
                                           _mm256_and_si256(_mm256_srli_epi32(v, 8), _mm256_set1_epi32(0xF800))));
  }
  return _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(v, 3), m5),
                         _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(v, 6), _mm256_set1_epi32(0x03E0)),
                                         _mm256_and_si256(_mm256_srli_epi32(v, 9), _mm256_set1_epi32(0x7C00))));
}

inline __m256i load2(const uint8_t* low, const uint8_t* high) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

void convertRowAvx2(uint16_t* destination, const uint8_t* source, size_t count, platform::PixelFormat format) {
  // Each 128-bit lane takes four pixels to 32-bit slots. The lanes of a step
  // of 16 pixels (48 bytes) are read at bytes 0, 12, 24 and 32; the last one
  // holds its pixels at byte 4, so nothing past the step's bytes is read.
  const __m256i spreadAt0 = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                             0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i spreadAt0And4 = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                                 4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
  size_t x = 0;
  for (; x + 16 <= count; x += 16) {
    const uint8_t* s = source + 3 * x;
    const __m256i a = packPixels(_mm256_shuffle_epi8(load2(s, s + 12), spreadAt0), format);
    const __m256i b = packPixels(_mm256_shuffle_epi8(load2(s + 24, s + 32), spreadAt0And4), format);
    // packus works per lane: pixels 0-3, 8-11 | 4-7, 12-15; put them in order.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + x), packed);
  }
  if (x < count) scalarKernels().convertRow(destination + x, source + 3 * x, count - x, format);
}

const PixelKernels KERNELS{"avx2",
                           selfKeyKernel<Avx2>,
                           differenceKernel<Avx2>,
                           crossFadeKernel<Avx2>,
                           blueKeyKernel<Avx2>,
                           copyKernel<Avx2>,
                           negativeKernel<Avx2>,
                           mirrorLeftRightKernel<Avx2>,
                           mirrorTopBottomKernel<Avx2>,
                           convertRowAvx2};

}  // namespace

const PixelKernels* avx2Kernels() { return __builtin_cpu_supports("avx2") ? &KERNELS : nullptr; }
