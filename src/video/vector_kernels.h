/*
 * Runs the pixel operations on rows of 16-bit pixels, working on the channels in 16-bit lanes
 * without widening them. Each row kernel turns the run-time format into a template argument or
 * masks, sends the whole vectors through its loop and gives the remainder to scalarKernels(). Both
 * paths must use the same arithmetic, or the last pixels of a row would look different from the
 * rest. The blends write their result over upper and only read lower. The mirror kernels work in
 * place on a whole picture and finish each row with single swaps.
 */
#pragma once
// The blend, copy, negative and mirror loops written once over a vector type
// V (8 pixels in SSE2, 16 in AVX2). Included by exactly one file per
// instruction set, which compiles it with that set; everything here has
// internal linkage so the copies never mix at link time.
//
// V provides: Reg, LANES, load, store, set1, andv, orv, xorv, add, sub, mullo,
// subs (unsigned saturating), srli<n>, slli<n>, reverse (pixel order).
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/surface.h"
#include "video/pixel_kernels.h"

namespace {

using platform::PixelFormat;

// (a * w + b * (max - w)) >> bits, channel by channel in 16-bit lanes; no
// intermediate exceeds 63 * 63.
template <class V>
inline typename V::Reg mixLanes(typename V::Reg a, typename V::Reg b, typename V::Reg w, typename V::Reg max,
                                int bits) {
  // w must not exceed max, or the subtraction wraps round in its lane. The shift divides by 32 or
  // 64 rather than by max, so 31 at full weight gives 961 >> 5 = 30.
  typename V::Reg sum = V::add(V::mullo(a, w), V::mullo(b, V::sub(max, w)));
  // The shift count is a template argument, so it has to be picked by a branch; a bits value other
  // than 5 shifts by 6.
  return bits == 5 ? V::template srli<5>(sum) : V::template srli<6>(sum);
}

// Each channel of the upper pixel is its own weight, so bright parts cover the lower picture and
// dark parts let it through. An upper 8 over a lower 20 gives (8 * 8 + 20 * 23) >> 5 = 16.
template <class V, bool WIDE>
void selfKeyLoop(uint16_t* upper, const uint16_t* lower, size_t blocks) {
  using R = typename V::Reg;
  const R m31 = V::set1(31), m63 = V::set1(63);
  for (size_t i = 0; i < blocks; ++i) {
    const R u = V::load(upper + i * V::LANES), l = V::load(lower + i * V::LANES);
    const R ub = V::andv(u, m31), lb = V::andv(l, m31);
    const R ob = mixLanes<V>(ub, lb, ub, m31, 5);
    R og, orr;
    if constexpr (WIDE) {
      const R ug = V::andv(V::template srli<5>(u), m63), lg = V::andv(V::template srli<5>(l), m63);
      og = mixLanes<V>(ug, lg, ug, m63, 6);
      // Red fills the top five bits here, so the shift alone isolates it. The 15-bit layout has a
      // spare bit above red and needs the mask as well.
      const R ur = V::template srli<11>(u), lr = V::template srli<11>(l);
      orr = V::template slli<11>(mixLanes<V>(ur, lr, ur, m31, 5));
    } else {
      const R ug = V::andv(V::template srli<5>(u), m31), lg = V::andv(V::template srli<5>(l), m31);
      og = mixLanes<V>(ug, lg, ug, m31, 5);
      const R ur = V::andv(V::template srli<10>(u), m31), lr = V::andv(V::template srli<10>(l), m31);
      orr = V::template slli<10>(mixLanes<V>(ur, lr, ur, m31, 5));
    }
    // Each mixed channel still fits its field, so the shifted fields can be joined with OR. In the
    // 15-bit layout the top bit comes out 0.
    V::store(upper + i * V::LANES, V::orv(V::orv(ob, V::template slli<5>(og)), orr));
  }
}

// The OR of the two saturating differences of each masked field is the
// field's absolute difference.
template <class V>
void differenceLoop(uint16_t* upper, const uint16_t* lower, size_t blocks, uint16_t redMask, uint16_t greenMask) {
  using R = typename V::Reg;
  // Blue has the same place in both layouts; only the red and green masks differ. The fields are
  // compared where they stand, without shifting: for 5 and 3 one difference is 2, the other stops
  // at 0, and their OR is 2.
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

// Mixes a (weight w) with b (weight 31 - w); RGB565 green mixed at 5 bits with
// the weight doubled. Shared by the cross-fade (w fixed) and the blue key
// (w per pixel).
template <class V, bool WIDE>
inline typename V::Reg weighedPixels(typename V::Reg a, typename V::Reg b, typename V::Reg w) {
  using R = typename V::Reg;
  const R m31 = V::set1(31), m63 = V::set1(63);
  const R ab = V::andv(a, m31), bb = V::andv(b, m31);
  const R ob = mixLanes<V>(ab, bb, w, m31, 5);
  if constexpr (WIDE) {
    const R ag = V::andv(V::template srli<6>(a), m31), bg = V::andv(V::template srli<6>(b), m31);
    // Green loses its lowest bit in the shift by 6 and is mixed as five bits with weights 2w and
    // 63 - 2w. With w = 16, 20 and 10 give (20 * 32 + 10 * 31) >> 6 = 14. The result goes back at
    // bit 6, which leaves bit 5 at 0.
    const R og = mixLanes<V>(ag, bg, V::add(w, w), m63, 6);
    const R ar = V::template srli<11>(a), br = V::template srli<11>(b);
    const R orr = mixLanes<V>(ar, br, w, m31, 5);
    return V::orv(V::orv(ob, V::template slli<6>(og)), V::template slli<11>(orr));
  } else {
    const R ag = V::andv(V::template srli<5>(a), m31), bg = V::andv(V::template srli<5>(b), m31);
    const R og = mixLanes<V>(ag, bg, w, m31, 5);
    const R ar = V::andv(V::template srli<10>(a), m31), br = V::andv(V::template srli<10>(b), m31);
    const R orr = mixLanes<V>(ar, br, w, m31, 5);
    return V::orv(V::orv(ob, V::template slli<5>(og)), V::template slli<10>(orr));
  }
}

template <class V, bool WIDE>
void crossFadeLoop(uint16_t* upper, const uint16_t* lower, size_t blocks, unsigned level) {
  using R = typename V::Reg;
  // level has to be 0 to 31, because weighedPixels gives the lower picture 31 - level.
  const R w = V::set1(static_cast<uint16_t>(level));
  for (size_t i = 0; i < blocks; ++i) {
    const R u = V::load(upper + i * V::LANES), l = V::load(lower + i * V::LANES);
    V::store(upper + i * V::LANES, weighedPixels<V, WIDE>(u, l, w));
  }
}

template <class V, bool WIDE>
void blueKeyLoop(uint16_t* upper, const uint16_t* lower, size_t blocks) {
  using R = typename V::Reg;
  const R m31 = V::set1(31);
  for (size_t i = 0; i < blocks; ++i) {
    const R u = V::load(upper + i * V::LANES), l = V::load(lower + i * V::LANES);
    const R ub = V::andv(u, m31);
    // max(0, b - x - y) as two saturating subtractions.
    R k;
    if constexpr (WIDE) {
      const R ur = V::template srli<11>(u);
      const R ugHalf = V::andv(V::template srli<6>(u), m31);
      // The key is how far blue exceeds red and the top five bits of green. Blue 31, red 4 and
      // halved green 6 give 21. It cannot pass 31, so it is a valid weight.
      k = V::subs(V::subs(ub, ur), ugHalf);
    } else {
      // The 15-bit layout takes off half of red and half of green, four bits each: blue 31 with
      // red 10 and green 10 gives 31 - 5 - 5 = 21.
      const R urHalf = V::andv(V::template srli<11>(u), V::set1(15));
      const R ugHalf = V::andv(V::template srli<6>(u), V::set1(15));
      k = V::subs(V::subs(ub, urHalf), ugHalf);
    }
    // The lower picture comes first, so it gets the weight k: the bluer the upper pixel, the more
    // of the lower one shows. At k = 0 the upper pixel still passes through the mix, and a channel
    // of 10 becomes 310 >> 5 = 9.
    V::store(upper + i * V::LANES, weighedPixels<V, WIDE>(l, u, k));
  }
}

template <class V>
void copyLoop(uint16_t* destination, const uint16_t* source, size_t blocks) {
  for (size_t i = 0; i < blocks; ++i) V::store(destination + i * V::LANES, V::load(source + i * V::LANES));
}

template <class V>
void negativeLoop(uint16_t* pixels, size_t blocks) {
  // Flipping all bits turns a five-bit channel v into 31 - v, so 4 becomes 27. This holds wherever
  // the fields lie, so no format is needed.
  const typename V::Reg ones = V::set1(0xFFFF);
  for (size_t i = 0; i < blocks; ++i) V::store(pixels + i * V::LANES, V::xorv(V::load(pixels + i * V::LANES), ones));
}

// The kernels of the table: whole vectors first, the few pixels left over by
// the reference.

template <class V>
void selfKeyKernel(uint16_t* upper, const uint16_t* lower, size_t count, PixelFormat format) {
  // With 8 lanes, 30 pixels make 3 blocks: done is 24 and the reference takes the last 6. A count
  // below LANES goes to the reference whole.
  const size_t blocks = count / V::LANES, done = blocks * V::LANES;
  if (format == PixelFormat::RGB565) selfKeyLoop<V, true>(upper, lower, blocks);
  else selfKeyLoop<V, false>(upper, lower, blocks);
  if (done < count) scalarKernels().selfKey(upper + done, lower + done, count - done, format);
}

template <class V>
void differenceKernel(uint16_t* upper, const uint16_t* lower, size_t count, PixelFormat format) {
  const size_t blocks = count / V::LANES, done = blocks * V::LANES;
  // A format other than RGB565 is treated as five bits per channel, with red at bit 10 and green
  // at bit 5.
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
  // pitch is in bytes, so the offset is added before the cast to 16-bit pixels.
  return reinterpret_cast<uint16_t*>(pixels + static_cast<size_t>(y) * pitch);
}

template <class V>
void mirrorLeftRightKernel(uint8_t* pixels, int width, int height, size_t pitch) {
  // A negative width becomes 0; converted directly to size_t it would turn into a huge count.
  const size_t w = static_cast<size_t>(width > 0 ? width : 0);
  const size_t half = w / 2;
  for (int y = 0; y < height; ++y) {
    uint16_t* row = rowOf(pixels, y, pitch);
    // For width 20 and 8 lanes, one step exchanges pixels 0-7 with 12-19, then the single swaps
    // exchange 8 with 11 and 9 with 10. The middle pixel of an odd width stays put.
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
  // Stopping at half the height keeps rows from being swapped back. The middle row of an odd
  // height stays as it is.
  for (int y = 0; y < height / 2; ++y) {
    uint16_t* top = rowOf(pixels, y, pitch);
    uint16_t* bottom = rowOf(pixels, height - 1 - y, pitch);
    size_t x = 0;
    for (; x + V::LANES <= w; x += V::LANES) {
      // Both rows are loaded before either is stored, since each store overwrites the other's
      // source.
      const typename V::Reg a = V::load(top + x);
      const typename V::Reg b = V::load(bottom + x);
      V::store(top + x, b);
      V::store(bottom + x, a);
    }
    for (; x < w; ++x) std::swap(top[x], bottom[x]);
  }
}

}  // namespace
