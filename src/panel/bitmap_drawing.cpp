/*
 * Turns packed bitmaps of 1, 4, 8 or 24 bits per pixel into 32-bit pixel blocks for a paint
 * target. Both entry points check the header with describe, then build small lambdas that map a
 * destination row or column to its source and say whether that source exists. drawBlock uses them
 * to find the drawable runs, clips these to the visible area, decodes them through pixelAt and
 * draws a single block. The row count returned is taken before clipping.
 */
#include "panel/bitmap_drawing.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

using platform::BitmapInfoHeader;
using platform::PaintTarget;
using platform::RasterOp;
using platform::RgbQuad;
using platform::BI_RGB;
using platform::Rect;
using platform::bitmapStride;

namespace {

// Largest side accepted for bitmaps and drawn parts alike. It keeps a 24-bit offset of 3 * x below
// 98304, well inside int.
constexpr int MAX_SIDE = 32768;

// What the pixel loops need to know about one bitmap.
struct SourceBitmap {
  int width = 0;
  int height = 0;
  // When true, the first stored row is the bottom one of the picture.
  bool bottomUp = true;
  int bitCount = 0;
  int stride = 0;
  // Points into the caller's header block, so it is valid only as long as that is; null at 24
  // bits.
  const RgbQuad* colours = nullptr;
  uint32_t colourCount = 0;
};

// Writes to out only after every check has passed, so a false return leaves it as it was.
bool describe(const BitmapInfoHeader* info, SourceBitmap& out) {
  if (info == nullptr || info->biSize < sizeof(BitmapInfoHeader)) return false;
  if (info->biCompression != BI_RGB) return false;
  if (info->biWidth <= 0 || info->biWidth > MAX_SIDE) return false;
  // The sign gives the row order, so both directions are bounded here, before std::abs, which is
  // undefined for the most negative int.
  if (info->biHeight == 0 || info->biHeight > MAX_SIDE || info->biHeight < -MAX_SIDE) return false;
  const int bits = info->biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return false;
  out.width = info->biWidth;
  out.height = std::abs(info->biHeight);
  out.bottomUp = info->biHeight > 0;
  out.bitCount = bits;
  out.stride = bitmapStride(out.width, bits);
  if (bits <= 8) {
    const uint32_t full = 1u << bits;
    // Zero stands for a full table, and a larger count is cut to it: at 4 bits both 0 and 20
    // become 16.
    out.colourCount = (info->biClrUsed == 0 || info->biClrUsed > full) ? full : info->biClrUsed;
    // The table follows biSize bytes, not sizeof, so a longer header is stepped over correctly.
    out.colours = reinterpret_cast<const RgbQuad*>(reinterpret_cast<const uint8_t*>(info) + info->biSize);
  }
  return true;
}

// Gives the pixel as 0x00RRGGBB. x must lie inside the bitmap's width; nothing here checks it.
uint32_t pixelAt(const SourceBitmap& b, const uint8_t* row, int x) {
  if (b.bitCount == 24) {
    // Stored as blue, green, red: bytes 10 20 30 (hex) give 0x302010.
    const uint8_t* p = row + 3 * x;
    return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
  }
  uint32_t index = 0;
  if (b.bitCount == 8) {
    index = row[x];
  } else if (b.bitCount == 4) {
    // The left pixel of a pair is in the high half: byte 0xA3 gives 10 for even x, 3 for odd x.
    index = (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
  } else {
    // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5.
    index = (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
  // An index beyond a shortened table gives black instead of reading past the table.
  if (index >= b.colourCount) return 0;
  const RgbQuad& q = b.colours[index];
  return (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
}

// The first and one-past-last i in [0, n) for which ok(i) holds, given that
// those i form one run (all mappings here are monotonic).
template <typename Pred>
void findRun(int n, Pred ok, int& first, int& last) {
  // If ok never holds, both ends finish at n, which callers see as an empty run.
  first = 0;
  while (first < n && !ok(first)) ++first;
  last = first;
  while (last < n && ok(last)) ++last;
}

// Narrows the runs [x0, x1) and [y0, y1) of a draw at (destX, destY) to what
// the target can show.
void clipToTarget(const PaintTarget& target, int destX, int destY, int& x0, int& x1, int& y0, int& y1) {
  Rect b;
  // Without bounds the runs stay whole and the full block is drawn.
  if (!target.visibleBounds(b)) return;
  // Target edges become offsets within the draw: a visible left edge of 100 with destX 90 gives x0
  // = 10. The runs may end up crossed, so the caller must test them again.
  x0 = int(std::max<int64_t>(x0, int64_t(b.left) - destX));
  x1 = int(std::min<int64_t>(x1, int64_t(b.right) - destX));
  y0 = int(std::max<int64_t>(y0, int64_t(b.top) - destY));
  y1 = int(std::min<int64_t>(y1, int64_t(b.bottom) - destY));
}

// Draws the destination rows and columns whose source pixels exist (rowOk,
// colOk) as far as the target shows them, reading row dy at rowBits(dy) and
// column dx at column(dx). Returns the rows the bitmap supplied, shown or not.
template <typename RowOk, typename ColOk, typename RowBits, typename Column>
int drawBlock(PaintTarget& target, int destX, int destY, int width, int height, const SourceBitmap& b,
              RowOk rowOk, ColOk colOk, RowBits rowBits, Column column, RasterOp op) {
  int y0, y1, x0, x1;
  findRun(height, rowOk, y0, y1);
  findRun(width, colOk, x0, x1);
  if (y0 >= y1 || x0 >= x1) return 0;
  const int rowsDrawn = y1 - y0;
  clipToTarget(target, destX, destY, x0, x1, y0, y1);
  // Has to come before the block is sized, as crossed runs would give a negative width.
  if (y0 >= y1 || x0 >= x1) return rowsDrawn;

  const int w = x1 - x0;
  // Holds the visible part only, rows packed without padding, so w is also the row pitch given to
  // drawPixels.
  std::vector<uint32_t> block(size_t(w) * (y1 - y0));
  for (int dy = y0; dy < y1; ++dy) {
    const uint8_t* row = rowBits(dy);
    uint32_t* out = block.data() + size_t(dy - y0) * w;
    // rowBits and column are called only inside the runs that rowOk and colOk accepted, which
    // keeps the reads within the rows and columns they allow.
    for (int dx = x0; dx < x1; ++dx) out[dx - x0] = pixelAt(b, row, column(dx));
  }
  target.drawPixels(destX + x0, destY + y0, w, y1 - y0, block.data(), w, op);
  return rowsDrawn;
}

}  // namespace

int setDIBitsToDevice(PaintTarget& target, int destX, int destY, int width, int height, int srcX,
                      int srcY, int startScan, int scanLines, const uint8_t* bits,
                      const BitmapInfoHeader* info) {
  SourceBitmap b;
  if (bits == nullptr || !describe(info, b)) return 0;
  if (width <= 0 || height <= 0 || scanLines <= 0 || width > MAX_SIDE || height > MAX_SIDE) return 0;

  // The bitmap row (counted from its first stored row) shown in destination row dy.
  auto sourceRow = [&](int dy) -> int64_t {
    // The top destination row shows the highest-numbered row of a bottom-up part: srcY 207 and
    // height 17 make dy 0 read row 223 and dy 16 read row 207.
    return b.bottomUp ? int64_t(srcY) + (height - 1 - dy) : int64_t(srcY) + dy;
  };
  auto rowOk = [&](int dy) {
    const int64_t r = sourceRow(dy);
    // The row must exist in the bitmap and also be among those supplied; the sum is 64-bit so it
    // can't overflow.
    return r >= 0 && r < b.height && r >= startScan && r < int64_t(startScan) + scanLines;
  };
  auto colOk = [&](int dx) {
    const int64_t c = int64_t(srcX) + dx;
    return c >= 0 && c < b.width;
  };
  // bits begins at startScan, not at row 0: with startScan 100, row 103 lies three strides in.
  auto rowBits = [&](int dy) { return bits + (sourceRow(dy) - startScan) * b.stride; };
  auto column = [&](int dx) { return srcX + dx; };
  return drawBlock(target, destX, destY, width, height, b, rowOk, colOk, rowBits, column, RasterOp::Copy);
}

int stretchDIBits(PaintTarget& target, int destX, int destY, int destWidth, int destHeight,
                  int srcX, int srcY, int srcWidth, int srcHeight, const uint8_t* bits,
                  const BitmapInfoHeader* info, RasterOp op) {
  SourceBitmap b;
  if (bits == nullptr || !describe(info, b)) return 0;
  // Also keeps the divisors below from being zero.
  if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return 0;
  if (destWidth > MAX_SIDE || destHeight > MAX_SIDE || srcWidth > MAX_SIDE || srcHeight > MAX_SIDE) return 0;

  auto sourceRow = [&](int dy) -> int64_t {
    // Rounding down repeats or skips rows: 2 source rows on 4 give 0, 0, 1, 1, while 4 on 2 give
    // 0, 2.
    const int64_t partRow = int64_t(dy) * srcHeight / destHeight;  // from the part's top
    return b.bottomUp ? int64_t(srcY) + srcHeight - 1 - partRow : int64_t(srcY) + partRow;
  };
  auto sourceCol = [&](int dx) -> int64_t { return int64_t(srcX) + int64_t(dx) * srcWidth / destWidth; };
  auto rowOk = [&](int dy) {
    const int64_t r = sourceRow(dy);
    return r >= 0 && r < b.height;
  };
  auto colOk = [&](int dx) {
    const int64_t c = sourceCol(dx);
    return c >= 0 && c < b.width;
  };
  // No start row to subtract here, since bits starts at the bitmap's first stored row.
  auto rowBits = [&](int dy) { return bits + sourceRow(dy) * b.stride; };
  auto column = [&](int dx) { return int(sourceCol(dx)); };
  return drawBlock(target, destX, destY, destWidth, destHeight, b, rowOk, colOk, rowBits, column, op);
}
