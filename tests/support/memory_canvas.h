#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawing.h"
#include "platform/window.h"

namespace platform::memory {

// An RGB image in memory to paint on, for tests and screenshots. Draws can be
// clipped to a set of rectangles, the way a window repaint is clipped to its
// invalid region.
class MemoryCanvas : public PaintTarget {
 public:
  MemoryCanvas(int width, int height, uint32_t fill = 0);

  void drawPixels(int x, int y, int width, int height, const uint32_t* pixels, int rowPitch,
                  RasterOp op) override;
  // Keeps the text instead of drawing it.
  void drawText(const Rect& box, const std::string& text, uint32_t rgb) override;
  bool visibleBounds(Rect& bounds) const override;

  struct DrawnText {
    Rect box;
    std::string text;
    uint32_t rgb = 0;
  };
  // Every text drawn since the canvas was made or cleared.
  std::vector<DrawnText> texts;

  int width() const { return width_; }
  int height() const { return height_; }
  // 0x00RRGGBB; 0 outside the image.
  uint32_t pixel(int x, int y) const;
  void setPixel(int x, int y, uint32_t rgb);
  void fill(uint32_t rgb);

  // While clip rectangles are set, only pixels inside one of them change.
  void setClip(const std::vector<Rect>& rects) { clip_ = rects; }
  void clearClip() { clip_.clear(); }

 private:
  bool visible(int x, int y) const;

  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
  std::vector<Rect> clip_;
};

}  // namespace platform::memory
