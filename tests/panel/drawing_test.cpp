/*
 * Checks setDIBitsToDevice and stretchDIBits by copying small bitmaps built in memory onto a
 * MemoryCanvas and reading single pixels back. makeBitmap lays out the header, table and rows,
 * makeRgb fills 24-bit pixels with their own coordinates, and rgbAt gives the colour the canvas
 * must then show, so a wrong row or column changes the value. The tests cover row order, partial
 * scan lines, palette lookup, clipping, rejected headers, the Or operation and scaling. Pixels
 * just outside the drawn area are read too, to catch drawing that spills over.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "panel/bitmap_drawing.h"
#include "support/memory_canvas.h"

namespace {

using platform::BitmapInfoHeader;
using platform::memory::MemoryCanvas;
using platform::RasterOp;

// A packed bitmap built in memory: header, colour table, rows.
struct TestBitmap {
  std::vector<uint8_t> bytes;
  int pixelOffset = 0;
  // Computed from bytes on each call instead of being stored, so it stays right when a TestBitmap
  // is returned or copied.
  const BitmapInfoHeader* info() const { return reinterpret_cast<const BitmapInfoHeader*>(bytes.data()); }
  const uint8_t* bits() const { return bytes.data() + pixelOffset; }
  uint8_t* bits() { return bytes.data() + pixelOffset; }
};

// A negative height describes a top-down bitmap; the sign goes into the header while the buffer is
// sized by its absolute value. The zero fill also leaves the header fields not set here, such as
// biCompression, at 0.
TestBitmap makeBitmap(int width, int height, int bitCount, int colours) {
  TestBitmap b;
  const int stride = platform::bitmapStride(width, bitCount);
  // The pixels follow the 40-byte header and four bytes per table entry: 16 colours put them at
  // offset 104, none at 40.
  b.pixelOffset = 40 + 4 * colours;
  b.bytes.assign(size_t(b.pixelOffset) + size_t(stride) * std::abs(height), 0);
  auto* h = reinterpret_cast<BitmapInfoHeader*>(b.bytes.data());
  h->biSize = 40;
  h->biWidth = width;
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = uint16_t(bitCount);
  return b;
}

// 24-bit bitmap whose pixel at (column, stored row) encodes both.
TestBitmap makeRgb(int width, int height) {
  TestBitmap b = makeBitmap(width, height, 24, 0);
  const int stride = platform::bitmapStride(width, 24);
  for (int row = 0; row < std::abs(height); ++row) {
    for (int col = 0; col < width; ++col) {
      uint8_t* p = b.bits() + row * stride + 3 * col;
      // Bytes are stored blue, green, red. The blue part starts at 0x80, so even row 0, column 0
      // differs from a canvas filled with 0.
      p[0] = uint8_t(0x80 + row);
      p[1] = uint8_t(col);
      p[2] = 0x11;
    }
  }
  return b;
}

// Column 2 of stored row 1 gives 0x110281.
uint32_t rgbAt(int col, int storedRow) { return 0x110000u | uint32_t(col) << 8 | uint32_t(0x80 + storedRow); }

}  // namespace

TEST(Drawing, BottomUpRowsAreCountedFromTheBottom) {
  const TestBitmap b = makeRgb(8, 6);
  MemoryCanvas canvas(20, 20, 0);
  // The 3x2 part whose lower-left corner is column 2, row 1 from the bottom.
  EXPECT_EQ(setDIBitsToDevice(canvas, 5, 7, 3, 2, 2, 1, 0, 6, b.bits(), b.info()), 2);
  // The part covers stored rows 1 and 2, and the higher one lands on top: y 7 shows row 2 and y 8
  // shows row 1.
  EXPECT_EQ(canvas.pixel(5, 7), rgbAt(2, 2));
  EXPECT_EQ(canvas.pixel(7, 8), rgbAt(4, 1));
  EXPECT_EQ(canvas.pixel(4, 7), 0u);
  EXPECT_EQ(canvas.pixel(8, 7), 0u);
  EXPECT_EQ(canvas.pixel(5, 9), 0u);
}

TEST(Drawing, OnlyTheScanLinesPassedAreDrawn) {
  // bits holds rows 0-2 from the bottom of a 6-row bitmap, as the key-area copy passes them.
  const TestBitmap whole = makeRgb(4, 6);
  MemoryCanvas canvas(10, 10, 0xABCDEF);
  EXPECT_EQ(setDIBitsToDevice(canvas, 0, 0, 4, 6, 0, 0, 0, 3, whole.bits(), whole.info()), 3);
  EXPECT_EQ(canvas.pixel(0, 2), 0xABCDEFu);  // row 3 from the bottom: not passed
  // The target is six lines high, so stored row r belongs at y 5 - r: row 2 at y 3 and row 0 at y
  // 5. Missing rows don't shift the others.
  EXPECT_EQ(canvas.pixel(0, 3), rgbAt(0, 2));
  EXPECT_EQ(canvas.pixel(3, 5), rgbAt(3, 0));
  // Rows passed with a start scan line are found relative to it.
  MemoryCanvas second(10, 10, 0);
  // The pointer must address the first row passed, here row 2, and not the start of the bitmap.
  const uint8_t* rowsFrom2 = whole.bits() + 2 * platform::bitmapStride(4, 24);
  EXPECT_EQ(setDIBitsToDevice(second, 0, 0, 4, 6, 0, 0, 2, 2, rowsFrom2, whole.info()), 2);
  EXPECT_EQ(second.pixel(1, 3), rgbAt(1, 2));
  EXPECT_EQ(second.pixel(1, 2), rgbAt(1, 3));
  EXPECT_EQ(second.pixel(1, 4), 0u);
}

TEST(Drawing, FourBitPixelsTakeTheirColourFromTheTable) {
  TestBitmap b = makeBitmap(3, 2, 4, 16);
  auto* table = reinterpret_cast<platform::RgbQuad*>(b.bytes.data() + 40);
  // Entries are blue, green, red, so index 15 becomes 0x2D1E0F: red 45, green 30, blue 15.
  for (int i = 0; i < 16; ++i) table[i] = {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 0};
  b.bits()[0] = 0x1F;  // bottom row: 1, 15, 2
  b.bits()[1] = 0x20;
  // Three 4-bit pixels need two bytes, but rows are padded to a multiple of four, so the second
  // row starts at byte 4. The high half of each byte is the left pixel.
  b.bits()[4] = 0x70;  // top row: 7, 0, 0
  MemoryCanvas canvas(4, 4, 0xFFFFFF);
  setDIBitsToDevice(canvas, 0, 0, 3, 2, 0, 0, 0, 2, b.bits(), b.info());
  EXPECT_EQ(canvas.pixel(0, 1), 0x030201u);
  EXPECT_EQ(canvas.pixel(1, 1), 0x2D1E0Fu);
  EXPECT_EQ(canvas.pixel(2, 1), 0x060402u);
  EXPECT_EQ(canvas.pixel(0, 0), 0x150E07u);
  EXPECT_EQ(canvas.pixel(3, 0), 0xFFFFFFu);
}

TEST(Drawing, TopDownBitmapsCountRowsFromTheTop) {
  const TestBitmap b = makeRgb(4, -3);
  MemoryCanvas canvas(4, 3, 0);
  setDIBitsToDevice(canvas, 0, 0, 4, 3, 0, 0, 0, 3, b.bits(), b.info());
  // With a negative height, stored row 0 is the top line, so y equals the stored row.
  EXPECT_EQ(canvas.pixel(2, 0), rgbAt(2, 0));
  EXPECT_EQ(canvas.pixel(2, 2), rgbAt(2, 2));
}

TEST(Drawing, PartsOutsideTheBitmapOrTheCanvasAreLeftAlone) {
  const TestBitmap b = makeRgb(4, 4);
  MemoryCanvas canvas(6, 6, 0x123456);
  // Asking for 8 columns of a 4-column bitmap draws 4; a place off the canvas is cut.
  EXPECT_EQ(setDIBitsToDevice(canvas, -2, 3, 8, 4, 0, 0, 0, 4, b.bits(), b.info()), 4);
  // Starting at x -2, canvas column 0 shows bitmap column 2. Canvas column 2 would need bitmap
  // column 4, which does not exist, so it keeps its fill.
  EXPECT_EQ(canvas.pixel(0, 3), rgbAt(2, 3));
  EXPECT_EQ(canvas.pixel(1, 5), rgbAt(3, 1));
  EXPECT_EQ(canvas.pixel(2, 4), 0x123456u);
  EXPECT_EQ(setDIBitsToDevice(canvas, 0, 0, 2, 2, 9, 9, 0, 4, b.bits(), b.info()), 0);
}

TEST(Drawing, UnusableDescriptionsDrawNothing) {
  MemoryCanvas canvas(4, 4, 7);
  TestBitmap b = makeRgb(4, 4);
  EXPECT_EQ(setDIBitsToDevice(canvas, 0, 0, 4, 4, 0, 0, 0, 4, b.bits(), nullptr), 0);
  EXPECT_EQ(setDIBitsToDevice(canvas, 0, 0, 4, 4, 0, 0, 0, 4, nullptr, b.info()), 0);
  // Points into b's own buffer, so each change is seen by the next b.info(). A field is put back
  // before the next is spoiled, so each call has one reason to draw nothing.
  auto* h = reinterpret_cast<BitmapInfoHeader*>(b.bytes.data());
  h->biCompression = 1;
  EXPECT_EQ(setDIBitsToDevice(canvas, 0, 0, 4, 4, 0, 0, 0, 4, b.bits(), b.info()), 0);
  h->biCompression = 0;
  h->biBitCount = 16;
  EXPECT_EQ(setDIBitsToDevice(canvas, 0, 0, 4, 4, 0, 0, 0, 4, b.bits(), b.info()), 0);
  h->biBitCount = 24;
  h->biWidth = 0;
  EXPECT_EQ(stretchDIBits(canvas, 0, 0, 4, 4, 0, 0, 4, 4, b.bits(), b.info(), RasterOp::Copy), 0);
  EXPECT_EQ(canvas.pixel(0, 0), 7u);
}

TEST(Drawing, StretchAtOneToOneWithOrLightensTheTarget) {
  const TestBitmap b = makeRgb(5, 4);
  MemoryCanvas canvas(8, 8, 0x000F00);
  EXPECT_EQ(stretchDIBits(canvas, 1, 1, 3, 2, 0, 0, 3, 2, b.bits(), b.info(), RasterOp::Or), 2);
  // Row 1 is the top of the two source rows: 0x110081 combined with 0x000F00 gives 0x110F81.
  EXPECT_EQ(canvas.pixel(1, 1), rgbAt(0, 1) | 0x000F00);
  EXPECT_EQ(canvas.pixel(3, 2), rgbAt(2, 0) | 0x000F00);
  EXPECT_EQ(canvas.pixel(4, 1), 0x000F00u);
  EXPECT_EQ(canvas.pixel(1, 3), 0x000F00u);
}

TEST(Drawing, StretchReplicatesPixelsWhenScaling) {
  const TestBitmap b = makeRgb(2, 2);
  MemoryCanvas canvas(4, 4, 0);
  stretchDIBits(canvas, 0, 0, 4, 4, 0, 0, 2, 2, b.bits(), b.info(), RasterOp::Copy);
  // Each source pixel fills a 2x2 block without blending, so (0, 0) and (1, 1) are the same
  // colour.
  EXPECT_EQ(canvas.pixel(0, 0), rgbAt(0, 1));
  EXPECT_EQ(canvas.pixel(1, 1), rgbAt(0, 1));
  EXPECT_EQ(canvas.pixel(3, 3), rgbAt(1, 0));
}

TEST(Drawing, TheCanvasChangesOnlyInsideItsClipRectangles) {
  const TestBitmap b = makeRgb(8, 8);
  MemoryCanvas canvas(8, 8, 0);
  // Right and bottom edges are exclusive: (1, 1) is inside the first rectangle and (2, 1) is
  // outside.
  canvas.setClip({{0, 0, 2, 2}, {6, 6, 8, 8}});
  setDIBitsToDevice(canvas, 0, 0, 8, 8, 0, 0, 0, 8, b.bits(), b.info());
  EXPECT_EQ(canvas.pixel(1, 1), rgbAt(1, 6));
  EXPECT_EQ(canvas.pixel(7, 7), rgbAt(7, 0));
  EXPECT_EQ(canvas.pixel(2, 1), 0u);
  EXPECT_EQ(canvas.pixel(5, 6), 0u);
}
