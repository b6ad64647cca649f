#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/surface.h"

// The pixel loops of the pipeline, one table per instruction set. The scalar
// table is the reference: the vector tables give exactly its results, bit for
// bit, for every input.
struct PixelKernels {
  const char* name;
  // Blends over count consecutive pixels; the result goes over upper.
  void (*selfKey)(uint16_t* upper, const uint16_t* lower, size_t count, platform::PixelFormat format);
  void (*difference)(uint16_t* upper, const uint16_t* lower, size_t count, platform::PixelFormat format);
  // level must be 0..31.
  void (*crossFade)(uint16_t* upper, const uint16_t* lower, size_t count, platform::PixelFormat format,
                    unsigned level);
  void (*blueKey)(uint16_t* upper, const uint16_t* lower, size_t count, platform::PixelFormat format);
  void (*copy)(uint16_t* destination, const uint16_t* source, size_t count);
  void (*negative)(uint16_t* pixels, size_t count);
  // Rows of width pixels, pitch bytes apart.
  void (*mirrorLeftRight)(uint8_t* pixels, int width, int height, size_t pitch);
  void (*mirrorTopBottom)(uint8_t* pixels, int width, int height, size_t pitch);
  // count pixels of blue, green, red bytes into 16-bit pixels. Reads only the
  // 3 * count bytes at source.
  void (*convertRow)(uint16_t* destination, const uint8_t* source, size_t count, platform::PixelFormat format);
  // The whole trail step in one pass, pixel by pixel: t2 = s; s = crossFade
  // (crossFade(s, t1), t0); t0 = t1; t1 = the s from before. Gives what the
  // copy, two cross-fades and two copies give one after the other.
  void (*trail)(uint16_t* s, uint16_t* t0, uint16_t* t1, uint16_t* t2, size_t count, platform::PixelFormat format,
                unsigned level);
};

const PixelKernels& scalarKernels();
const PixelKernels& sse2Kernels();
// nullptr when the processor has no AVX2.
const PixelKernels* avx2Kernels();
// The fastest table this processor runs, chosen once.
const PixelKernels& activeKernels();
