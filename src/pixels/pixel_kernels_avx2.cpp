// Sixteen pixels per step in AVX2, chosen at run time where the processor has it.
#include <immintrin.h>

#include "pixels/pixel_kernels.h"
#include "pixels/vector_kernels.h"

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
  static Reg mulhi(Reg a, Reg b) { return _mm256_mulhi_epu16(a, b); }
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

// The blends multiply with vpmaddubsw: each channel of the two pixels is put
// as a byte pair [a, b] in its 16-bit lane, and one multiply-add with the byte
// pair [w, max - w] gives a*w + b*(max - w), half the multiplies of 16-bit
// products. Every sum stays below 63 * 63.

// [a, b] of one channel in each lane; the caller masks where stray bits of
// the neighbouring channel may stand.
inline __m256i bytePair(__m256i aShifted, __m256i bShifted) {
  return _mm256_blendv_epi8(aShifted, bShifted, _mm256_set1_epi16(static_cast<short>(0xFF00)));
}

struct ChannelPairs {
  __m256i blue, green, red;
};

// RGB565 green by its top five bits (h = g >> 1).
template <bool WIDE>
inline ChannelPairs channelPairs(__m256i a, __m256i b) {
  const __m256i m5 = _mm256_set1_epi16(0x1F1F);
  ChannelPairs p;
  p.blue = _mm256_and_si256(bytePair(a, _mm256_slli_epi16(b, 8)), m5);
  if constexpr (WIDE) {
    p.green = _mm256_and_si256(bytePair(_mm256_srli_epi16(a, 6), _mm256_slli_epi16(b, 2)), m5);
    p.red = bytePair(_mm256_srli_epi16(a, 11), _mm256_srli_epi16(b, 3));
  } else {
    p.green = _mm256_and_si256(bytePair(_mm256_srli_epi16(a, 5), _mm256_slli_epi16(b, 3)), m5);
    p.red = _mm256_and_si256(bytePair(_mm256_srli_epi16(a, 10), _mm256_srli_epi16(b, 2)), m5);
  }
  return p;
}

// Sums of the 5-bit channels (and the 5-bit RGB565 green) back into a pixel:
// each is the channel's result times 32 (green 565: times 64) plus a remainder.
template <bool WIDE>
inline __m256i joinSums(__m256i blue, __m256i green, __m256i red) {
  const __m256i ob = _mm256_srli_epi16(blue, 5);
  const __m256i og = _mm256_and_si256(green, _mm256_set1_epi16(WIDE ? 0x07C0 : 0x03E0));
  const __m256i orr = WIDE ? _mm256_and_si256(_mm256_slli_epi16(red, 6), _mm256_set1_epi16(static_cast<short>(0xF800)))
                           : _mm256_and_si256(_mm256_slli_epi16(red, 5), _mm256_set1_epi16(0x7C00));
  return _mm256_or_si256(_mm256_or_si256(ob, og), orr);
}

// The pairs mixed with the byte weights [w, 31 - w] (wg: RGB565 green's
// [2w, 63 - 2w]).
template <bool WIDE>
inline __m256i mixPairs(const ChannelPairs& p, __m256i w5, __m256i wg) {
  return joinSums<WIDE>(_mm256_maddubs_epi16(p.blue, w5), _mm256_maddubs_epi16(p.green, wg),
                        _mm256_maddubs_epi16(p.red, w5));
}

// The byte weights of a cross-fade at level, for every lane.
struct LevelWeights {
  __m256i w5, wg;
};

template <bool WIDE>
inline LevelWeights levelWeights(unsigned level) {
  const __m256i w5 = _mm256_set1_epi16(static_cast<short>(level | ((31 - level) << 8)));
  const __m256i wg = WIDE ? _mm256_set1_epi16(static_cast<short>((2 * level) | ((63 - 2 * level) << 8))) : w5;
  return {w5, wg};
}

template <bool WIDE>
inline __m256i crossFadePixels(__m256i upper, __m256i lower, const LevelWeights& w) {
  return mixPairs<WIDE>(channelPairs<WIDE>(upper, lower), w.w5, w.wg);
}

// The low byte of every lane copied into its high byte.
inline __m256i dupLowByte(__m256i v) {
  const __m256i dup = _mm256_setr_epi8(0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14,  //
                                       0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14);
  return _mm256_shuffle_epi8(v, dup);
}

// The lower block read one byte early: each lane's high byte is then its
// pixel's low byte (the low byte is the neighbour's and is discarded), the
// byte shift of the blue pair done by the load ports instead of a vector
// shift. The lower surface is only read, so the load never waits on the
// stores to the upper; block 0 shifts in a register instead, so nothing
// before the surface is read.
template <class Step>
inline void lowByteUpLoop(uint16_t* upper, const uint16_t* lower, size_t blocks, Step step) {
  auto run = [&](size_t i, auto lowUpOf) {
    const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + 16 * i));
    const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + 16 * i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(upper + 16 * i), step(u, l, lowUpOf(l)));
  };
  if (blocks == 0) return;
  run(0, [](__m256i l) { return _mm256_slli_epi16(l, 8); });
  for (size_t i = 1; i < blocks; ++i)
    run(i, [p = reinterpret_cast<const char*>(lower + 16 * i) - 1](__m256i) {
      return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    });
}

// Blue and green go through byte pairs; red is multiplied where it stands
// in the top of the lane, where mulhi(r << s, r << s) is r * r << (2s - 16),
// saving the pair, the weight shuffle and the shift back.
template <bool WIDE>
void selfKeyLoopAvx2(uint16_t* upper, const uint16_t* lower, size_t blocks) {
  const __m256i top5 = _mm256_set1_epi16(31 << 8), top6 = _mm256_set1_epi16(63 << 8);
  const __m256i m5 = _mm256_set1_epi16(0x1F1F);
  const __m256i redField = _mm256_set1_epi16(static_cast<short>(WIDE ? 0xF800 : 0x7C00));
  lowByteUpLoop(upper, lower, blocks, [&](__m256i u, __m256i l, __m256i lowUp) {
    const __m256i pb = _mm256_and_si256(bytePair(u, lowUp), m5);
    const __m256i pg = _mm256_and_si256(bytePair(_mm256_srli_epi16(u, 5), _mm256_slli_epi16(l, 3)),
                                        WIDE ? _mm256_set1_epi16(0x3F3F) : m5);
    // The weights [u, max - u]; max - u is u ^ max for channel values.
    const __m256i sb = _mm256_maddubs_epi16(pb, _mm256_xor_si256(dupLowByte(pb), top5));
    const __m256i sg = _mm256_maddubs_epi16(pg, _mm256_xor_si256(dupLowByte(pg), WIDE ? top6 : top5));
    // Red: u*u + l*(31 - u), times 64 (RGB565, field at bit 11) or 16 (RGB555,
    // bit 10); (31 - u) << s is the field XOR its mask.
    const __m256i ur = _mm256_and_si256(u, redField), lr = _mm256_and_si256(l, redField);
    const __m256i sr =
        _mm256_add_epi16(_mm256_mulhi_epu16(ur, ur), _mm256_mulhi_epu16(lr, _mm256_xor_si256(ur, redField)));
    const __m256i ob = _mm256_srli_epi16(sb, 5);
    __m256i og, orr;
    if constexpr (WIDE) {
      og = _mm256_and_si256(_mm256_srli_epi16(sg, 1), _mm256_set1_epi16(0x07E0));  // (sum >> 6) << 5
      orr = _mm256_and_si256(sr, redField);                                          // (sum >> 5) << 11
    } else {
      og = _mm256_and_si256(sg, _mm256_set1_epi16(0x03E0));        // (sum >> 5) << 5
      orr = _mm256_and_si256(_mm256_slli_epi16(sr, 1), redField);  // (sum >> 5) << 10
    }
    return _mm256_or_si256(_mm256_or_si256(ob, og), orr);
  });
}

template <bool WIDE>
void crossFadeLoopAvx2(uint16_t* upper, const uint16_t* lower, size_t blocks, unsigned level) {
  const LevelWeights weights = levelWeights<WIDE>(level);
  for (size_t i = 0; i < blocks; ++i) {
    const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + 16 * i));
    const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + 16 * i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(upper + 16 * i), crossFadePixels<WIDE>(u, l, weights));
  }
}

template <bool WIDE>
void blueKeyLoopAvx2(uint16_t* upper, const uint16_t* lower, size_t blocks) {
  const __m256i top5 = _mm256_set1_epi16(31 << 8), top6 = _mm256_set1_epi16(63 << 8);
  const __m256i dupHigh = _mm256_setr_epi8(1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15,  //
                                           1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15);
  for (size_t i = 0; i < blocks; ++i) {
    const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + 16 * i));
    const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + 16 * i));
    // The lower layer weighs k, the upper 31 - k: pairs [lower, upper].
    const ChannelPairs p = channelPairs<WIDE>(l, u);
    // k = max(0, b - x - y) from the upper's bytes, as two saturating byte
    // subtractions (RGB565: red and the five-bit green; RGB555: both halved).
    __m256i k;
    if constexpr (WIDE) {
      k = _mm256_subs_epu8(_mm256_subs_epu8(p.blue, p.red), p.green);
    } else {
      k = _mm256_subs_epu8(_mm256_subs_epu8(p.blue, _mm256_srli_epi16(p.red, 1)), _mm256_srli_epi16(p.green, 1));
    }
    const __m256i kk = _mm256_shuffle_epi8(k, dupHigh);                               // [k, k]
    const __m256i w5 = _mm256_xor_si256(kk, top5);                                     // [k, 31 - k]
    const __m256i wg = WIDE ? _mm256_xor_si256(_mm256_add_epi8(kk, kk), top6) : w5;  // [2k, 63 - 2k]
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(upper + 16 * i), mixPairs<WIDE>(p, w5, wg));
  }
}

template <bool WIDE>
void trailLoopAvx2(uint16_t* s, uint16_t* t0, uint16_t* t1, uint16_t* t2, size_t blocks, unsigned level) {
  const LevelWeights weights = levelWeights<WIDE>(level);
  for (size_t i = 0; i < blocks; ++i) {
    auto at = [i](uint16_t* p) { return reinterpret_cast<__m256i*>(p + 16 * i); };
    const __m256i before = _mm256_loadu_si256(at(s));
    const __m256i older = _mm256_loadu_si256(at(t0));
    const __m256i old = _mm256_loadu_si256(at(t1));
    _mm256_storeu_si256(at(s), crossFadePixels<WIDE>(crossFadePixels<WIDE>(before, old, weights), older, weights));
    _mm256_storeu_si256(at(t2), before);
    _mm256_storeu_si256(at(t0), old);
    _mm256_storeu_si256(at(t1), before);
  }
}

// The kernel of a blend of upper and lower: whole blocks of 16 pixels by the
// loop for the format, the few left over by the reference.
template <auto LOOP_565, auto LOOP_555, auto REFERENCE, class... Level>
void blendAvx2(uint16_t* upper, const uint16_t* lower, size_t count, platform::PixelFormat format, Level... level) {
  const size_t blocks = count / 16, done = blocks * 16;
  if (format == platform::PixelFormat::RGB565) LOOP_565(upper, lower, blocks, level...);
  else LOOP_555(upper, lower, blocks, level...);
  if (done < count) (scalarKernels().*REFERENCE)(upper + done, lower + done, count - done, format, level...);
}

// The trail's four surfaces do not fit blendAvx2.
void trailAvx2(uint16_t* s, uint16_t* t0, uint16_t* t1, uint16_t* t2, size_t count, platform::PixelFormat format,
               unsigned level) {
  const size_t blocks = count / 16, done = blocks * 16;
  if (format == platform::PixelFormat::RGB565) trailLoopAvx2<true>(s, t0, t1, t2, blocks, level);
  else trailLoopAvx2<false>(s, t0, t1, t2, blocks, level);
  if (done < count) scalarKernels().trail(s + done, t0 + done, t1 + done, t2 + done, count - done, format, level);
}

template <bool WIDE>
size_t convertRowLoopAvx2(uint16_t* destination, const uint8_t* source, size_t count) {
  // Sixteen pixels (48 bytes) per step, eight in each 128-bit lane, from two
  // loads of bytes 0-31 and 16-47, so nothing past the step's own bytes is
  // read. Byte shuffles gather, per pixel, green and red into one 16-bit lane
  // (G | R << 8) and blue into the top byte of another. The low lane finds its
  // pixels (bytes 0-23) at bytes 0-15 of the first load and 0-7 of the second;
  // the high lane (bytes 24-47) at bytes 8-15 of the first and 0-15 of the second.
  constexpr char Z = -1;
  const __m256i gatherFirstGR = _mm256_setr_epi8(1, 2, 4, 5, 7, 8, 10, 11, 13, 14, Z, Z, Z, Z, Z, Z,  //
                                                 9, 10, 12, 13, 15, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z);
  const __m256i gatherSecondGR = _mm256_setr_epi8(Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 0, 1, 3, 4, 6, 7,  //
                                                  Z, Z, Z, Z, Z, 0, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15);
  const __m256i gatherFirstB = _mm256_setr_epi8(Z, 0, Z, 3, Z, 6, Z, 9, Z, 12, Z, 15, Z, Z, Z, Z,  //
                                                Z, 8, Z, 11, Z, 14, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z);
  const __m256i gatherSecondB = _mm256_setr_epi8(Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 2, Z, 5,  //
                                                 Z, Z, Z, Z, Z, Z, Z, 1, Z, 4, Z, 7, Z, 10, Z, 13);
  const __m256i redMask = _mm256_set1_epi16(static_cast<short>(WIDE ? 0xF800 : 0x7C00));
  const __m256i greenMask = _mm256_set1_epi16(static_cast<short>(WIDE ? 0x00FC : 0x00F8));
  size_t x = 0;
  for (; x + 16 <= count; x += 16) {
    const uint8_t* s = source + 3 * x;
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 16));
    const __m256i gr = _mm256_or_si256(_mm256_shuffle_epi8(first, gatherFirstGR),
                                       _mm256_shuffle_epi8(second, gatherSecondGR));
    const __m256i b = _mm256_or_si256(_mm256_shuffle_epi8(first, gatherFirstB),
                                      _mm256_shuffle_epi8(second, gatherSecondB));
    const __m256i blue = _mm256_srli_epi16(b, 11);
    __m256i pixels;
    if constexpr (WIDE) {
      pixels = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(gr, redMask),
                                               _mm256_slli_epi16(_mm256_and_si256(gr, greenMask), 3)),
                               blue);
    } else {
      pixels = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(gr, 1), redMask),
                                               _mm256_slli_epi16(_mm256_and_si256(gr, greenMask), 2)),
                               blue);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + x), pixels);
  }
  return x;
}

void convertRowAvx2(uint16_t* destination, const uint8_t* source, size_t count, platform::PixelFormat format) {
  const size_t done = format == platform::PixelFormat::RGB565 ? convertRowLoopAvx2<true>(destination, source, count)
                                                              : convertRowLoopAvx2<false>(destination, source, count);
  if (done < count) scalarKernels().convertRow(destination + done, source + 3 * done, count - done, format);
}

const PixelKernels KERNELS{"avx2",
                           blendAvx2<selfKeyLoopAvx2<true>, selfKeyLoopAvx2<false>, &PixelKernels::selfKey>,
                           differenceKernel<Avx2>,
                           blendAvx2<crossFadeLoopAvx2<true>, crossFadeLoopAvx2<false>, &PixelKernels::crossFade>,
                           blendAvx2<blueKeyLoopAvx2<true>, blueKeyLoopAvx2<false>, &PixelKernels::blueKey>,
                           copyKernel<Avx2>,
                           negativeKernel<Avx2>,
                           mirrorLeftRightKernel<Avx2>,
                           mirrorTopBottomKernel<Avx2>,
                           convertRowAvx2,
                           trailAvx2};

}  // namespace

const PixelKernels* avx2Kernels() { return __builtin_cpu_supports("avx2") ? &KERNELS : nullptr; }
