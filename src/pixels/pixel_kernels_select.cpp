/*
 * Picks the AVX2 table if supported, else SSE2, once per process.
 */
#include "pixels/pixel_kernels.h"

const PixelKernels& activeKernels() {
  static const PixelKernels& chosen = avx2Kernels() ? *avx2Kernels() : sse2Kernels();
  return chosen;
}
