// Sixteen pixels per step in AVX2, chosen at run time where the processor has it.
#include <immintrin.h>

#include "video/pixel_kernels.h"
#include "video/vector_kernels.h"

namespace {

// The register operations that the kernel templates are instantiated with, on sixteen unsigned
// 16-bit lanes. Loads and stores are the unaligned forms, so row pointers need no 32-byte
// alignment.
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
  // Keeps the upper 16 bits of the unsigned 32-bit product: 0x8000 * 3 = 0x18000 gives 1.
  static Reg mulhi(Reg a, Reg b) { return _mm256_mulhi_epu16(a, b); }
  // Saturates at zero instead of wrapping: 5 - 9 gives 0.
  static Reg subs(Reg a, Reg b) { return _mm256_subs_epu16(a, b); }
  template <int N>
  static Reg srli(Reg a) { return _mm256_srli_epi16(a, N); }
  template <int N>
  static Reg slli(Reg a) { return _mm256_slli_epi16(a, N); }
  static Reg reverse(Reg a) {
    // The byte shuffle cannot cross 128-bit lanes, so it reverses the eight pixels inside each
    // lane and 0x4E then swaps the lanes: 0-7 | 8-15 becomes 7-0 | 15-8, then 15-8 | 7-0.
    const Reg inLane = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1,  //
                                        14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
    return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(a, inLane), 0x4E);
  }
};

// Joins two separate 16-byte reads into one register, low in the lower lane and high in the upper.
inline __m256i load2(const uint8_t* low, const uint8_t* high) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

void convertRowAvx2(uint16_t* destination, const uint8_t* source, size_t count, platform::PixelFormat format) {
  // Sixteen pixels (48 bytes) per step, eight in each 128-bit lane. A lane's 24
  // bytes are read as bytes 0-15 (first) and 8-23 (second), so nothing past
  // the step's own bytes is read. Byte shuffles gather, per pixel, green and
  // red into one 16-bit lane (G | R << 8) and blue into the top byte of another.
  constexpr char Z = -1;
  // Source pixels are stored blue, green, red. Pixels 0-4 of a lane have green and red at bytes
  // 1-14, inside the first read. A Z index writes a zero byte, so the two gathered halves can be
  // joined with a plain OR.
  const __m256i gatherFirstGR = _mm256_setr_epi8(1, 2, 4, 5, 7, 8, 10, 11, 13, 14, Z, Z, Z, Z, Z, Z,  //
                                                 1, 2, 4, 5, 7, 8, 10, 11, 13, 14, Z, Z, Z, Z, Z, Z);
  // Pixels 5-7 have green and red at bytes 16-23 of the lane's 24, which are bytes 8-15 of the
  // second read because it starts 8 bytes later.
  const __m256i gatherSecondGR = _mm256_setr_epi8(Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 8, 9, 11, 12, 14, 15,  //
                                                  Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 8, 9, 11, 12, 14, 15);
  // Blue splits at another pixel: byte 15 still holds pixel 5's blue, so the first read gives six
  // values and the second gives pixels 6 and 7, from bytes 18 and 21 (10 and 13 after the offset).
  const __m256i gatherFirstB = _mm256_setr_epi8(Z, 0, Z, 3, Z, 6, Z, 9, Z, 12, Z, 15, Z, Z, Z, Z,  //
                                                Z, 0, Z, 3, Z, 6, Z, 9, Z, 12, Z, 15, Z, Z, Z, Z);
  const __m256i gatherSecondB = _mm256_setr_epi8(Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 10, Z, 13,  //
                                                 Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 10, Z, 13);
  const bool wide = format == platform::PixelFormat::RGB565;
  // Red already lies in the top byte of gr. RGB565 keeps its upper five bits in place; RGB555
  // shifts gr right by one first, so its mask sits one bit lower.
  const __m256i redMask = _mm256_set1_epi16(static_cast<short>(wide ? 0xF800 : 0x7C00));
  // Green keeps six bits for RGB565 and five for RGB555.
  const __m256i greenMask = _mm256_set1_epi16(static_cast<short>(wide ? 0x00FC : 0x00F8));
  size_t x = 0;
  for (; x + 16 <= count; x += 16) {
    const uint8_t* s = source + 3 * x;
    const __m256i first = load2(s, s + 24);
    const __m256i second = load2(s + 8, s + 32);
    const __m256i gr = _mm256_or_si256(_mm256_shuffle_epi8(first, gatherFirstGR),
                                       _mm256_shuffle_epi8(second, gatherSecondGR));
    const __m256i b = _mm256_or_si256(_mm256_shuffle_epi8(first, gatherFirstB),
                                      _mm256_shuffle_epi8(second, gatherSecondB));
    // Blue sits in the top byte, so a shift by 11 leaves its upper five bits at the bottom: 0xFF00
    // becomes 0x001F.
    const __m256i blue = _mm256_srli_epi16(b, 11);
    __m256i pixels;
    if (wide) {
      // Full green shows the move: 0xFC << 3 = 0x07E0, the six green bits of RGB565.
      pixels = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(gr, redMask),
                                               _mm256_slli_epi16(_mm256_and_si256(gr, greenMask), 3)),
                               blue);
    } else {
      // Here full red gives 0xFF00 >> 1 = 0x7F80, masked to 0x7C00, and full green 0xF8 << 2 =
      // 0x03E0; bit 15 stays clear.
      pixels = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(gr, 1), redMask),
                                               _mm256_slli_epi16(_mm256_and_si256(gr, greenMask), 2)),
                               blue);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + x), pixels);
  }
  // The scalar kernel finishes the up to 15 pixels left over; a 320-pixel row divides into 20
  // steps and leaves none.
  if (x < count) scalarKernels().convertRow(destination + x, source + 3 * x, count - x, format);
}

// Entries are matched by position, so their order must follow PixelKernels.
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

// Null tells the caller that the processor lacks AVX2 and these kernels must not run.
const PixelKernels* avx2Kernels() { return __builtin_cpu_supports("avx2") ? &KERNELS : nullptr; }
