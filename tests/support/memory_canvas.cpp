/*
 * Paints into a vector of pixels stored row by row from the top. drawPixels() asks visible() about
 * each pixel, which applies both the image's edges and the clip. drawText() only records its call,
 * and setPixel() and fill() write whatever the clip.
 */
#include "support/memory_canvas.h"

#include <algorithm>

namespace platform::memory {

// Negative sizes become 0. pixels_ is sized from width_ and height_, so it must stay declared
// after them.
MemoryCanvas::MemoryCanvas(int width, int height, uint32_t fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(size_t(width_) * height_, fill) {}

bool MemoryCanvas::visible(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  if (clip_.empty()) return true;
  // Right and bottom are exclusive: a rectangle from 0 to 10 covers 0 to 9.
  return std::any_of(clip_.begin(), clip_.end(),
                     [&](const Rect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
}

void MemoryCanvas::drawPixels(int x, int y, int width, int height, const uint32_t* pixels, int rowPitch,
                              RasterOp op) {
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      const int px = x + col;
      const int py = y + row;
      if (!visible(px, py)) continue;
      // rowPitch counts pixels, not bytes. The top byte is dropped; with Or, 0x0000FF over
      // 0xFF0000 gives 0xFF00FF.
      const uint32_t src = pixels[size_t(row) * rowPitch + col] & 0xFFFFFF;
      uint32_t& dst = pixels_[size_t(py) * width_ + px];
      dst = op == RasterOp::Or ? (dst | src) : src;
    }
  }
}

void MemoryCanvas::drawText(const Rect& box, const std::string& text, uint32_t rgb) {
  texts.push_back({box, text, rgb});
}

bool MemoryCanvas::visibleBounds(Rect& bounds) const {
  Rect b{0, 0, width_, height_};
  if (!clip_.empty()) {
    // Starts from a real rectangle, since zeros would pull the bounds to the corner. Clips
    // spanning 10 to 20 and 50 to 60 give 10 to 60, gap included.
    Rect u = clip_.front();
    for (const Rect& r : clip_) {
      u.left = std::min(u.left, r.left);
      u.top = std::min(u.top, r.top);
      u.right = std::max(u.right, r.right);
      u.bottom = std::max(u.bottom, r.bottom);
    }
    b = {std::max(b.left, u.left), std::max(b.top, u.top), std::min(b.right, u.right), std::min(b.bottom, u.bottom)};
  }
  bounds = b;
  return true;
}

uint32_t MemoryCanvas::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[size_t(y) * width_ + x];
}

void MemoryCanvas::setPixel(int x, int y, uint32_t rgb) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[size_t(y) * width_ + x] = rgb & 0xFFFFFF;
}

void MemoryCanvas::fill(uint32_t rgb) { std::fill(pixels_.begin(), pixels_.end(), rgb & 0xFFFFFF); }

}  // namespace platform::memory
