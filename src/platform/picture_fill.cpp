/*
 * Works out where a picture lands on an output, in whole pixels; sizes of zero or less give an
 * empty rectangle.
 */
#include "platform/picture_fill.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

Rect centred(int w, int h, int outWidth, int outHeight) {
  const int left = (outWidth - w) / 2;
  const int top = (outHeight - h) / 2;
  return Rect{left, top, left + w, top + h};
}

}  // namespace

Rect pictureRect(PictureFill fill, int width, int height, int outWidth, int outHeight) {
  if (width <= 0 || height <= 0 || outWidth <= 0 || outHeight <= 0) return Rect{};
  switch (fill) {
    case PictureFill::FillScreen:
      return Rect{0, 0, outWidth, outHeight};
    case PictureFill::FillHeight: {
      // 64-bit: a tall output times a wide picture overflows 32 bits.
      int64_t w = int64_t{outHeight} * width / height;
      int64_t h = outHeight;
      // 640x480 on 1080x1920: w comes to 2560, too wide, so w becomes 1080 and h 810, with 555
      // rows above.
      if (w > outWidth) {  // a portrait display: the width is the tighter side
        w = outWidth;
        h = int64_t{outWidth} * height / width;
      }
      if (w <= 0 || h <= 0) return Rect{};
      return centred(static_cast<int>(w), static_cast<int>(h), outWidth, outHeight);
    }
    case PictureFill::WholePixels:
      break;
  }
  // The tighter side decides: 640x480 on 1920x1080 gives min(3, 2) = 2, so 1280x960 at left 320,
  // top 60.
  const int scale = std::min(outWidth / width, outHeight / height);
  if (scale < 1) return Rect{};
  return centred(width * scale, height * scale, outWidth, outHeight);
}

}  // namespace platform
