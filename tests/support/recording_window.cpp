/*
 * Logs what is asked of the window for a test to read back, and paints only when paintNow is
 * called.
 */
#include "support/recording_window.h"

namespace platform::memory {

void RecordingWindow::setTitle(const std::string& title) {
  title_ = title;
  titles.push_back(title);
}

void RecordingWindow::invalidate(const Rect& rect) {
  invalidated.push_back(rect);
  pending_.push_back(rect);
}

void RecordingWindow::paintNow() {
  ++paintCount;
  std::vector<Rect> invalid;
  // Emptied before the callback, so rectangles invalidated during a paint wait for the next one.
  invalid.swap(pending_);
  if (onPaint) onPaint(invalid);
}

// The title, the rectangles still to be painted and the drop setting stay as they are.
void RecordingWindow::clearRecords() {
  invalidated.clear();
  paintCount = 0;
  titles.clear();
  commands.clear();
  cursors.clear();
}

}  // namespace platform::memory
