#pragma once

class KeySlot;

// How the keymap reaches the thumbnail builder, the editor panel's repaint
// requests and the wait cursor. A keymap without hooks builds no thumbnails
// and repaints nothing.
class KeymapHooks {
 public:
  virtual ~KeymapHooks() = default;
  // Builds the slot's thumbnail (normally KeySlot::buildThumbnail); 1 when built.
  virtual int buildThumbnail(KeySlot& slot) = 0;
  // Repaints the rectangle (right and bottom exclusive) at once.
  virtual void requestRepaint(int left, int top, int right, int bottom) = 0;
  virtual void showWaitCursor() = 0;
  virtual void clearCursor() = 0;
};
