#pragma once
#include <string>

#include "platform/handles.h"

namespace platform {

// Rectangles are (left, top, right, bottom); right and bottom are exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

enum class CursorShape {
  Arrow,   // the system arrow
  Wait,    // the system wait cursor
  Delete,  // cursor 137: the waste bin shown while a dragged clip would be deleted
  Hidden,  // no pointer (full screen)
};

// What the core asks of one main window. The Qt editor window, the SDL
// full-screen window and the test stand-ins implement it.
class Window {
 public:
  virtual ~Window() = default;

  // Sets the caption (UTF-8).
  virtual void setTitle(const std::string& title) = 0;
  virtual std::string title() const = 0;

  // Marks the rectangle invalid (no background erase) without painting yet.
  virtual void invalidate(const Rect& rect) = 0;
  // Paints everything invalid now, synchronously, before returning.
  virtual void paintNow() = 0;

  // Posts a menu command to the window: it runs later, from the event loop.
  virtual void postCommand(int commandId) = 0;

  // Sets the pointer shown over the window.
  virtual void setCursor(CursorShape shape) = 0;

  // Whether dropped files are accepted.
  virtual void acceptDrops(bool accept) = 0;
};

}  // namespace platform
