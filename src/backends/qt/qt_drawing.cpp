/*
 * Draws pixel blocks and single lines of text through a QPainter, and reports which part of its
 * device is visible. Each drawing call puts back the painter state it changes, so one call does
 * not affect the next.
 */
#include "backends/qt/qt_drawing.h"

#include <algorithm>

#include <QColor>
#include <QFont>
#include <QImage>

namespace platform::qt {

void QtPaintTarget::drawPixels(int x, int y, int width, int height, const uint32_t* pixels, int rowPitch,
                               RasterOp op) {
  if (width <= 0 || height <= 0 || pixels == nullptr) return;
  // Qt wants RGB32 pixels opaque (0xffRRGGBB); the OR would otherwise carry
  // a zero alpha into the destination.
  QImage image(width, height, QImage::Format_RGB32);
  for (int row = 0; row < height; ++row) {
    // rowPitch counts pixels, not bytes: with a pitch of 8, row 2 starts at pixel 16, whatever the
    // width.
    const uint32_t* in = pixels + static_cast<size_t>(row) * rowPitch;
    auto* out = reinterpret_cast<uint32_t*>(image.scanLine(row));
    for (int col = 0; col < width; ++col) out[col] = in[col] | 0xFF000000u;
  }
  const QPainter::CompositionMode previous = painter_.compositionMode();
  painter_.setCompositionMode(op == RasterOp::Or ? QPainter::RasterOp_SourceOrDestination
                                                 : QPainter::CompositionMode_Source);
  painter_.drawImage(x, y, image);
  painter_.setCompositionMode(previous);
}

void QtPaintTarget::drawText(const Rect& box, const std::string& text, uint32_t rgb) {
  const QRect area(box.left, box.top, box.right - box.left, box.bottom - box.top);
  if (area.isEmpty() || text.empty()) return;
  painter_.save();
  QFont font(QStringLiteral("DejaVu Sans"));
  // The text follows the box's height but stays at 6 pixels or more: a box 20 high gives 14, one
  // 10 high gives 6.
  font.setPixelSize(std::max(6, area.height() - 6));
  font.setStyleStrategy(QFont::NoSubpixelAntialias);
  painter_.setFont(font);
  painter_.setPen(QColor::fromRgb(rgb | 0xFF000000u));
  // Intersecting keeps a clip already set on the painter in force.
  painter_.setClipRect(area, Qt::IntersectClip);
  painter_.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  painter_.restore();
}

bool QtPaintTarget::visibleBounds(Rect& bounds) const {
  const QPaintDevice* device = painter_.device();
  // The bounds are in device pixels, so a moved or scaled painter gets false, with bounds left
  // untouched.
  if (device == nullptr || !painter_.transform().isIdentity()) return false;
  QRect visible(0, 0, device->width(), device->height());
  if (painter_.hasClipping()) visible &= painter_.clipBoundingRect().toAlignedRect();
  // Rect's right and bottom lie one past the last pixel, unlike QRect::right() and bottom().
  bounds = {visible.left(), visible.top(), visible.left() + visible.width(), visible.top() + visible.height()};
  return true;
}

}  // namespace platform::qt
