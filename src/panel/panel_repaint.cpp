/*
 * Marks panel areas as invalid and has the window paint them immediately, so callers must change
 * the state to be shown before they ask.
 */
#include "panel/panel.h"
#include "perform/editor_host.h"
#include "platform/window.h"

int Panel::requestRepaint(int left, int top, int right, int bottom) {
  platform::WindowHandle window = host_.window();
  if (window == nullptr) return 1;
  window->invalidate(platform::Rect{left, top, right, bottom});
  window->paintNow();
  return 1;
}

int Panel::repaintKey(int index) {
  int x = 0;
  int y = 0;
  keyOrigin(index, x, y);
  // Reaches beyond the 32 x 24 key cell to the right and below.
  return requestRepaint(x, y, x + 35, y + 32);
}

// Covers more than the 615 x 240 panel.
int Panel::repaintAll() { return requestRepaint(0, 0, 640, 260); }

int Panel::repaintTransport() {
  return requestRepaint(AUTOPILOT_BOX.left, AUTOPILOT_BOX.top, MODE_BOX.right, MODE_BOX.bottom);
}

int Panel::repaintSideButtons() { return requestRepaint(585, 15, 607, 146); }

int Panel::repaintBankChange() {
  requestRepaint(44, 69, 391, 192);
  return requestRepaint(9, 16, 45, 51);
}
