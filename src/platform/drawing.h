#pragma once
#include <cstdint>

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

  // The rectangle outside which no draw can change anything, when the
  // target knows it; the bitmap draws then decode only what can show.
  virtual bool visibleBounds(Rect& bounds) const {
    (void)bounds;
    return false;
  }
};

// Copies a width x height part of a packed bitmap to (destX, destY), pixels
// unchanged, colours from the bitmap's own table. For a bottom-up bitmap
// (positive height) (srcX, srcY) is the lower-left corner of that part, its
// rows counted from the bottom; for a top-down one it is the upper-left
// corner, rows counted from the top.
// bits holds only the scanLines rows starting at row startScan (counted the
// same way). Parts that fall outside the bitmap or outside the given rows are
// not drawn. Handles 1, 4, 8 (with colour table) and 24 bits per pixel,
// uncompressed. Returns the number of rows drawn; 0 when the description is
// unusable (null, compressed, another bit count, a zero or absurd size).
int setDIBitsToDevice(PaintTarget& target, int destX, int destY, int width, int height, int srcX,
                      int srcY, int startScan, int scanLines, const uint8_t* bits,
                      const BitmapInfoHeader* info);

// Draws the srcWidth x srcHeight part of a packed bitmap at (srcX, srcY)
// (counted as for setDIBitsToDevice) into the destWidth x destHeight
// rectangle at (destX, destY), scaled by pixel replication, combined with the
// target by op. bits holds the whole bitmap. Negative sizes (mirroring) are
// not supported. Returns the number of rows drawn, 0 when nothing was drawn.
int stretchDIBits(PaintTarget& target, int destX, int destY, int destWidth, int destHeight,
                  int srcX, int srcY, int srcWidth, int srcHeight, const uint8_t* bits,
                  const BitmapInfoHeader* info, RasterOp op);

}  // namespace platform
