#pragma once
#include <cstdint>

namespace platform {

// Header of a packed device-independent bitmap: the 40 bytes in front of the
// colour table (if any) and the pixel rows. A positive height means rows are
// stored bottom row first; rows are padded to a multiple of 4 bytes.
#pragma pack(push, 1)
struct BitmapInfoHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};

struct RgbQuad {
  uint8_t rgbBlue;
  uint8_t rgbGreen;
  uint8_t rgbRed;
  uint8_t rgbReserved;
};
#pragma pack(pop)

static_assert(sizeof(BitmapInfoHeader) == 40);
static_assert(sizeof(RgbQuad) == 4);

constexpr uint32_t BI_RGB = 0;

// Bytes per stored row of a bitmap of the given width and bit count.
constexpr int bitmapStride(int width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }

}  // namespace platform
