#include "video/pixel_kernels.h"

const PixelKernels* avx2Kernels() { return nullptr; }
