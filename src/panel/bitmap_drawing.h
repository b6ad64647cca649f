#pragma once
#include <cstdint>

#include "platform/bitmap.h"
#include "platform/drawing.h"

// The panel's two ways of putting a packed bitmap on a paint target, with the
// clipping and colour-table rules of the skins and thumbnails.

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
int setDIBitsToDevice(platform::PaintTarget& target, int destX, int destY, int width, int height, int srcX,
                      int srcY, int startScan, int scanLines, const uint8_t* bits,
                      const platform::BitmapInfoHeader* info);

// Draws the srcWidth x srcHeight part of a packed bitmap at (srcX, srcY)
// (counted as for setDIBitsToDevice) into the destWidth x destHeight
// rectangle at (destX, destY), scaled by pixel replication, combined with the
// target by op. bits holds the whole bitmap. Negative sizes (mirroring) are
// not supported. Returns the number of rows drawn, 0 when nothing was drawn.
int stretchDIBits(platform::PaintTarget& target, int destX, int destY, int destWidth, int destHeight,
                  int srcX, int srcY, int srcWidth, int srcHeight, const uint8_t* bits,
                  const platform::BitmapInfoHeader* info, platform::RasterOp op);
