/*
 * Copies the shown picture out pixel by pixel, row after row, so a test can still read it once the
 * surface is gone.
 */
#include "support/recording_monitor.h"

namespace platform::memory {

void RecordingMonitor::show(const Surface& picture, const MonitorState& state) {
  ++shows;
  lastState = state;
  width = picture.width();
  height = picture.height();
  pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = picture.pixel(x, y);
}

}  // namespace platform::memory
