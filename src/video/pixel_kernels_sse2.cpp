/*
 * Answers requests for the SSE2 set with the scalar kernels.
 */
#include "video/pixel_kernels.h"

const PixelKernels& sse2Kernels() { return scalarKernels(); }
