#pragma once
#include <QPainter>

#include "platform/drawing.h"

namespace platform::qt {

// Paints on whatever the painter is open on (a widget being repainted, a
// QImage). The painter's clip, e.g. the region of a paint event, limits
// what changes; the painter must be able to do raster operations (raster
// paint engines: widgets, QImage) for the OR draw.
class QtPaintTarget : public PaintTarget {
 public:
  explicit QtPaintTarget(QPainter& painter) : painter_(painter) {}

  void drawPixels(int x, int y, int width, int height, const uint32_t* pixels, int rowPitch,
                  RasterOp op) override;
  void drawText(const Rect& box, const std::string& text, uint32_t rgb) override;
  bool visibleBounds(Rect& bounds) const override;

 private:
  QPainter& painter_;
};

}  // namespace platform::qt
