/*
 * Draws the program icon and the delete cursor with fixed pixel coordinates, painting later shapes
 * over earlier ones. The icon's colours are picked by index from the 16-entry palette, so its
 * pixels match that palette exactly. Both drawings start fully transparent and keep antialiasing
 * off, because blended edges would bring in other colours and partial alpha.
 */
#include "icon_art.h"

#include <QPainter>
#include <QPolygon>

namespace {

// The order must match iconPalette, since these values index it.
enum Colour { BLACK = 0, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER, GREY, RED, LIME, YELLOW, BLUE, MAGENTA, CYAN, WHITE };

QColor colour(int index) { return QColor::fromRgb(iconPalette()[index]); }

// Both corners are included, hence the + 1: x from 6 to 19 is 14 pixels wide.
void fill(QPainter& p, int x0, int y0, int x1, int y1, int c) { p.fillRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1, colour(c)); }

void polygon(QPainter& p, const QPolygon& shape, int c) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour(c));
  p.drawPolygon(shape);
}

// A key cap seen from above: black rim, grey sides, a silver face lit from the top.
void keyCap(QPainter& p, int x0, int y0, int x1, int y1, int face) {
  // Two overlapping rectangles, each one pixel short in one direction, leave the four corner
  // pixels transparent and so round the cap.
  fill(p, x0 + 1, y0, x1 - 1, y1, BLACK);
  fill(p, x0, y0 + 1, x1, y1 - 1, BLACK);
  fill(p, x0 + 1, y0 + 1, x1 - 1, y1 - 1, GREY);
  // The inset follows the width: 29 / 8 = 3 for the large icon and 15 / 8 = 1 for the small one.
  // The bottom gets twice as much, which shows more of the front side.
  const int inset = (x1 - x0) / 8;
  fill(p, x0 + inset, y0 + 1, x1 - inset, y1 - 2 * inset, face);
  fill(p, x0 + inset, y0 + 1, x1 - inset, y0 + 1, WHITE);
}

}  // namespace

QVector<QRgb> iconPalette() {
  return {qRgb(0, 0, 0),     qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
          qRgb(0, 0, 128),   qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
          qRgb(128, 128, 128), qRgb(255, 0, 0), qRgb(0, 255, 0),   qRgb(255, 255, 0),
          qRgb(0, 0, 255),   qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

QImage drawIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  // There are only two sets of coordinates: sizes from 32 up use the 32-pixel drawing, smaller
  // ones the 16-pixel drawing.
  if (size >= 32) {
    keyCap(p, 1, 2, 30, 30, BLACK);
    // A tiny picture on the key: two overlapping clips, the way layers mix.
    fill(p, 6, 5, 19, 14, NAVY);
    fill(p, 12, 10, 25, 19, PURPLE);
    // Exactly the area the two clips share, columns 12 to 19 and rows 10 to 14.
    fill(p, 12, 10, 19, 14, MAGENTA);
    // The V, in cyan with a white edge.
    polygon(p, QPolygon({{6, 6}, {10, 6}, {16, 20}, {22, 6}, {26, 6}, {18, 25}, {14, 25}}), CYAN);
    polygon(p, QPolygon({{6, 6}, {8, 6}, {15, 22}, {14, 25}}), WHITE);
  } else {
    keyCap(p, 0, 1, 15, 15, BLACK);
    fill(p, 3, 2, 9, 7, NAVY);
    fill(p, 6, 5, 12, 10, PURPLE);
    fill(p, 6, 5, 9, 7, MAGENTA);
    polygon(p, QPolygon({{2, 2}, {4, 2}, {8, 10}, {11, 2}, {13, 2}, {9, 12}, {7, 12}}), CYAN);
  }
  return image;
}

QImage drawDeleteCursor() {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor black(0, 0, 0);
  const QColor white(255, 255, 255);
  auto box = [&](int x0, int y0, int x1, int y1, const QColor& c) { p.fillRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1, c); };
  // Handle and lid.
  box(6, 0, 13, 3, black);
  box(8, 1, 11, 2, white);
  box(1, 3, 18, 7, black);
  box(2, 4, 17, 6, white);
  // The bin, narrowing a little towards the bottom.
  p.setPen(Qt::NoPen);
  p.setBrush(black);
  p.drawPolygon(QPolygon({{2, 8}, {17, 8}, {16, 23}, {3, 23}}));
  p.setBrush(white);
  // One pixel smaller on the left, right and bottom, which leaves the black shape showing as the
  // bin's wall.
  p.drawPolygon(QPolygon({{3, 8}, {16, 8}, {15, 22}, {4, 22}}));
  for (int x : {6, 9, 12}) box(x, 10, x + 1, 20, black);
  return image;
}
