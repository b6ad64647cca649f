#pragma once
#include "platform/window.h"

namespace platform {

// How the performance's picture fills the output display.
enum class PictureFill {
  WholePixels,  // the largest whole multiple of the picture's size that fits, centred on black
  FillHeight,   // as high as the display (as wide where that is the tighter side), shape kept, centred
  FillScreen,   // the whole display, stretched
};

constexpr int PICTURE_FILL_COUNT = 3;

// The rectangle of an output of outWidth x outHeight pixels that a picture of
// width x height covers. Empty (all 0) when the picture cannot be shown there:
// no output, or an output smaller than the picture for whole pixels.
Rect pictureRect(PictureFill fill, int width, int height, int outWidth, int outHeight);

}  // namespace platform
