#pragma once
// The blend, copy, negative and mirror loops written once over a vector type
// V (8 pixels in SSE2, 16 in AVX2). Included by exactly one file per
// instruction set, which compiles it with that set; everything here has
// internal linkage so the copies never mix at link time.
//
// V provides: Reg, LANES, load, store, set1, andv, orv, xorv, add, sub, mullo,
// mulhi (unsigned), subs (unsigned saturating), srli<n>, slli<n>, reverse
// (pixel order).
#include <cstddef>
#include <cstdint>
#include <utility>

#include "pixels/pixel_kernels.h"
#include "platform/surface.h"

namespace {

using platform::PixelFormat;

// The channels are multiplied where they stand wherever the lanes allow:
// for a field c << s, mulhi(c << s, w << (16 - s)) is exactly c * w, which
// saves the shifts that would move each field down and back (shifts are the
// scarce operation here). No product or sum exceeds 63 * 63.

template <class V, bool WIDE>
void selfKeyLoop(uint16_t* upper, const uint16_t* lower, size_t blocks) {
  using R = typename V::Reg;
  const R m31 = V::set1(31), m63 = V::set1(63);
  const R redField = V::set1(WIDE ? 0xF800 : 0x7C00);
  const R redWeightTop = V::set1(WIDE ? 31 << 5 : 31 << 6);
  for (size_t i = 0; i < blocks; ++i) {
    const R u = V::load(upper + i * V::LANES), l = V::load(lower + i * V::LANES);
    // Blue, at bit 0: (u*u + l*(31 - u)) >> 5.
    const R ub = V::andv(u, m31), lb = V::andv(l, m31);
    const R ob = V::template srli<5>(V::add(V::mullo(ub, ub), V::mullo(lb, V::sub(m31, ub))));
    // Red: field r << s times r << (16 - s), and l times (31 - r) << (16 - s).
    const R ur = V::andv(u, redField), lr = V::andv(l, redField);
    const R urWeight = WIDE ? V::template srli<6>(ur) : V::template srli<4>(ur);
    const R sumR = V::add(V::mulhi(ur, urWeight), V::mulhi(lr, V::sub(redWeightTop, urWeight)));
    const R orr = V::andv(WIDE ? V::template slli<6>(sumR) : V::template slli<5>(sumR), redField);
    R og;
    if constexpr (WIDE) {
      // Six-bit green: (u*u + l*(63 - u)) >> 6, placed at bit 5.
      const R ug = V::andv(V::template srli<5>(u), m63), lg = V::andv(V::template srli<5>(l), m63);
      const R sumG = V::add(V::mullo(ug, ug), V::mullo(lg, V::sub(m63, ug)));
      og = V::andv(V::template srli<1>(sumG), V::set1(0x07E0));
    } else {
      const R greenField = V::set1(0x03E0);
      const R ug = V::andv(u, greenField), lg = V::andv(l, greenField);
      const R ugWeight = V::template slli<6>(ug);  // g << 11
      const R sumG = V::add(V::mulhi(ug, ugWeight), V::mulhi(lg, V::sub(V::set1(31 << 11), ugWeight)));
      og = V::andv(sumG, greenField);  // (sum >> 5) << 5
    }
    V::store(upper + i * V::LANES, V::orv(V::orv(ob, og), orr));
  }
}

// The OR of the two saturating differences of each masked field is the
// field's absolute difference.
template <class V>
void differenceLoop(uint16_t* upper, const uint16_t* lower, size_t blocks, uint16_t redMask, uint16_t greenMask) {
  using R = typename V::Reg;
  const R mr = V::set1(redMask), mg = V::set1(greenMask), mb = V::set1(0x1F);
  for (size_t i = 0; i < blocks; ++i) {
    const R u = V::load(upper + i * V::LANES), l = V::load(lower + i * V::LANES);
    const R ur = V::andv(u, mr), lr = V::andv(l, mr);
    const R ug = V::andv(u, mg), lg = V::andv(l, mg);
    const R ub = V::andv(u, mb), lb = V::andv(l, mb);
    const R r = V::orv(V::subs(ur, lr), V::subs(lr, ur));
    const R g = V::orv(V::subs(ug, lg), V::subs(lg, ug));
    const R b = V::orv(V::subs(ub, lb), V::subs(lb, ub));
    V::store(upper + i * V::LANES, V::orv(V::orv(r, g), b));
  }
}

// The weights of a mix of a (weight w) with b (weight 31 - w), per field, as
// the multipliers of mixWeighted.
template <class V>
struct MixWeights {
  typename V::Reg blueA, blueB;    // w, 31 - w
  typename V::Reg greenA, greenB;  // RGB555 w << 11, (31 - w) << 11; RGB565 2w << 10, (63 - 2w) << 10
  typename V::Reg redA, redB;      // w << (16 - s), (31 - w) << (16 - s)
};

template <class V, bool WIDE>
inline MixWeights<V> mixWeights(typename V::Reg w) {
  using R = typename V::Reg;
  const R greenA = V::template slli<11>(w);
  const R redA = WIDE ? V::template slli<5>(w) : V::template slli<6>(w);
  return {w,
          V::sub(V::set1(31), w),
          greenA,
          V::sub(V::set1(WIDE ? 63 << 10 : 31 << 11), greenA),
          redA,
          V::sub(V::set1(WIDE ? 31 << 5 : 31 << 6), redA)};
}

// (a*w + b*(31 - w)) >> 5 per 5-bit channel; RGB565 green mixed at 5 bits
// (both halved, weight doubled, result's lowest bit 0).
template <class V, bool WIDE>
inline typename V::Reg mixWeighted(typename V::Reg a, typename V::Reg b, const MixWeights<V>& w) {
  using R = typename V::Reg;
  const R m31 = V::set1(31);
  const R greenField = V::set1(WIDE ? 0x07C0 : 0x03E0);  // RGB565: the green's top five bits
  const R redField = V::set1(WIDE ? 0xF800 : 0x7C00);
  const R ob = V::template srli<5>(V::add(V::mullo(V::andv(a, m31), w.blueA), V::mullo(V::andv(b, m31), w.blueB)));
  const R sumG = V::add(V::mulhi(V::andv(a, greenField), w.greenA), V::mulhi(V::andv(b, greenField), w.greenB));
  const R og = V::andv(sumG, greenField);  // (sum >> bits) << s, the field's own place
  const R sumR = V::add(V::mulhi(V::andv(a, redField), w.redA), V::mulhi(V::andv(b, redField), w.redB));
  const R orr = V::andv(WIDE ? V::template slli<6>(sumR) : V::template slli<5>(sumR), redField);
  return V::orv(V::orv(ob, og), orr);
}

template <class V, bool WIDE>
void crossFadeLoop(uint16_t* upper, const uint16_t* lower, size_t blocks, unsigned level) {
  using R = typename V::Reg;
  const MixWeights<V> weights = mixWeights<V, WIDE>(V::set1(static_cast<uint16_t>(level)));
  for (size_t i = 0; i < blocks; ++i) {
    const R u = V::load(upper + i * V::LANES), l = V::load(lower + i * V::LANES);
    V::store(upper + i * V::LANES, mixWeighted<V, WIDE>(u, l, weights));
  }
}

template <class V, bool WIDE>
void blueKeyLoop(uint16_t* upper, const uint16_t* lower, size_t blocks) {
  using R = typename V::Reg;
  const R m31 = V::set1(31), m15 = V::set1(15);
  for (size_t i = 0; i < blocks; ++i) {
    const R u = V::load(upper + i * V::LANES), l = V::load(lower + i * V::LANES);
    const R ub = V::andv(u, m31);
    // max(0, b - x - y) as two saturating subtractions.
    R k;
    if constexpr (WIDE) {
      k = V::subs(V::subs(ub, V::template srli<11>(u)), V::andv(V::template srli<6>(u), m31));
    } else {
      k = V::subs(V::subs(ub, V::andv(V::template srli<11>(u), m15)), V::andv(V::template srli<6>(u), m15));
    }
    V::store(upper + i * V::LANES, mixWeighted<V, WIDE>(l, u, mixWeights<V, WIDE>(k)));
  }
}

template <class V, bool WIDE>
void trailLoop(uint16_t* s, uint16_t* t0, uint16_t* t1, uint16_t* t2, size_t blocks, unsigned level) {
  using R = typename V::Reg;
  const MixWeights<V> weights = mixWeights<V, WIDE>(V::set1(static_cast<uint16_t>(level)));
  for (size_t i = 0; i < blocks; ++i) {
    const size_t at = i * V::LANES;
    const R before = V::load(s + at), older = V::load(t0 + at), old = V::load(t1 + at);
    V::store(s + at, mixWeighted<V, WIDE>(mixWeighted<V, WIDE>(before, old, weights), older, weights));
    V::store(t2 + at, before);
    V::store(t0 + at, old);
    V::store(t1 + at, before);
  }
}

template <class V>
void copyLoop(uint16_t* destination, const uint16_t* source, size_t blocks) {
  for (size_t i = 0; i < blocks; ++i) V::store(destination + i * V::LANES, V::load(source + i * V::LANES));
}

template <class V>
void negativeLoop(uint16_t* pixels, size_t blocks) {
  const typename V::Reg ones = V::set1(0xFFFF);
  for (size_t i = 0; i < blocks; ++i) V::store(pixels + i * V::LANES, V::xorv(V::load(pixels + i * V::LANES), ones));
}

// The kernels of the table: whole vectors first, the few pixels left over by
// the reference.

template <class V>
void selfKeyKernel(uint16_t* upper, const uint16_t* lower, size_t count, PixelFormat format) {
  const size_t blocks = count / V::LANES, done = blocks * V::LANES;
  if (format == PixelFormat::RGB565) selfKeyLoop<V, true>(upper, lower, blocks);
  else selfKeyLoop<V, false>(upper, lower, blocks);
  if (done < count) scalarKernels().selfKey(upper + done, lower + done, count - done, format);
}

template <class V>
void differenceKernel(uint16_t* upper, const uint16_t* lower, size_t count, PixelFormat format) {
  const size_t blocks = count / V::LANES, done = blocks * V::LANES;
  if (format == PixelFormat::RGB565) differenceLoop<V>(upper, lower, blocks, 0xF800, 0x07E0);
  else differenceLoop<V>(upper, lower, blocks, 0x7C00, 0x03E0);
  if (done < count) scalarKernels().difference(upper + done, lower + done, count - done, format);
}

template <class V>
void crossFadeKernel(uint16_t* upper, const uint16_t* lower, size_t count, PixelFormat format, unsigned level) {
  const size_t blocks = count / V::LANES, done = blocks * V::LANES;
  if (format == PixelFormat::RGB565) crossFadeLoop<V, true>(upper, lower, blocks, level);
  else crossFadeLoop<V, false>(upper, lower, blocks, level);
  if (done < count) scalarKernels().crossFade(upper + done, lower + done, count - done, format, level);
}

template <class V>
void blueKeyKernel(uint16_t* upper, const uint16_t* lower, size_t count, PixelFormat format) {
  const size_t blocks = count / V::LANES, done = blocks * V::LANES;
  if (format == PixelFormat::RGB565) blueKeyLoop<V, true>(upper, lower, blocks);
  else blueKeyLoop<V, false>(upper, lower, blocks);
  if (done < count) scalarKernels().blueKey(upper + done, lower + done, count - done, format);
}

template <class V>
void trailKernel(uint16_t* s, uint16_t* t0, uint16_t* t1, uint16_t* t2, size_t count, PixelFormat format,
                 unsigned level) {
  const size_t blocks = count / V::LANES, done = blocks * V::LANES;
  if (format == PixelFormat::RGB565) trailLoop<V, true>(s, t0, t1, t2, blocks, level);
  else trailLoop<V, false>(s, t0, t1, t2, blocks, level);
  if (done < count) scalarKernels().trail(s + done, t0 + done, t1 + done, t2 + done, count - done, format, level);
}

template <class V>
void copyKernel(uint16_t* destination, const uint16_t* source, size_t count) {
  const size_t blocks = count / V::LANES, done = blocks * V::LANES;
  copyLoop<V>(destination, source, blocks);
  if (done < count) scalarKernels().copy(destination + done, source + done, count - done);
}

template <class V>
void negativeKernel(uint16_t* pixels, size_t count) {
  const size_t blocks = count / V::LANES, done = blocks * V::LANES;
  negativeLoop<V>(pixels, blocks);
  if (done < count) scalarKernels().negative(pixels + done, count - done);
}

inline uint16_t* rowOf(uint8_t* pixels, int y, size_t pitch) {
  return reinterpret_cast<uint16_t*>(pixels + static_cast<size_t>(y) * pitch);
}

template <class V>
void mirrorLeftRightKernel(uint8_t* pixels, int width, int height, size_t pitch) {
  const size_t w = static_cast<size_t>(width > 0 ? width : 0);
  const size_t half = w / 2;
  for (int y = 0; y < height; ++y) {
    uint16_t* row = rowOf(pixels, y, pitch);
    size_t x = 0;
    // The two blocks never overlap: the right one starts at or after the middle.
    for (; x + V::LANES <= half; x += V::LANES) {
      const typename V::Reg left = V::load(row + x);
      const typename V::Reg right = V::load(row + w - x - V::LANES);
      V::store(row + x, V::reverse(right));
      V::store(row + w - x - V::LANES, V::reverse(left));
    }
    for (; x < half; ++x) std::swap(row[x], row[w - 1 - x]);
  }
}

template <class V>
void mirrorTopBottomKernel(uint8_t* pixels, int width, int height, size_t pitch) {
  const size_t w = static_cast<size_t>(width > 0 ? width : 0);
  for (int y = 0; y < height / 2; ++y) {
    uint16_t* top = rowOf(pixels, y, pitch);
    uint16_t* bottom = rowOf(pixels, height - 1 - y, pitch);
    size_t x = 0;
    for (; x + V::LANES <= w; x += V::LANES) {
      const typename V::Reg a = V::load(top + x);
      const typename V::Reg b = V::load(bottom + x);
      V::store(top + x, b);
      V::store(bottom + x, a);
    }
    for (; x < w; ++x) std::swap(top[x], bottom[x]);
  }
}

}  // namespace
