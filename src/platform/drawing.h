#pragma once
#include <cstdint>
#include <string>

#include "platform/bitmap.h"
#include "platform/window.h"

namespace platform {

// How a drawn pixel combines with the one already on the target.
enum class RasterOp {
  Copy,  // the source replaces the destination (SRCCOPY)
  Or,    // destination OR source, channel by channel (SRCPAINT)
};

// Something the panel can be painted on: a window being repainted or an
// in-memory image. Pixels are 0x00RRGGBB. A target clips every draw to its
// own bounds and to whatever region it is being repainted in; a draw that
// falls outside puts nothing there and is not an error.
class PaintTarget {
 public:
  virtual ~PaintTarget() = default;

  // Puts the width x height block of pixels (row 0 at the top, rowPitch
  // pixels from one row to the next) with its top-left corner at (x, y).
  virtual void drawPixels(int x, int y, int width, int height, const uint32_t* pixels, int rowPitch,
                          RasterOp op) = 0;

  // One line of UTF-8 text in a small sans-serif face, in colour (0x00RRGGBB)
  // on what is there, centred in box and cut off at its edges.
  virtual void drawText(const Rect& box, const std::string& text, uint32_t rgb) = 0;

  // The rectangle outside which no draw can change anything, when the
  // target knows it; the bitmap draws then decode only what can show.
  virtual bool visibleBounds(Rect& bounds) const {
    (void)bounds;
    return false;
  }
};

}  // namespace platform
