#include "app/globals.h"
#include "panel/panel.h"
#include "platform/window.h"

int Panel::requestRepaint(int left, int top, int right, int bottom) {
  if (g_mainWindow == nullptr) return 1;
  g_mainWindow->invalidate(platform::Rect{left, top, right, bottom});
  g_mainWindow->paintNow();
  return 1;
}

int Panel::repaintKey(int index) {
  int x = 0;
  int y = 0;
  keyOrigin(index, x, y);
  return requestRepaint(x, y, x + 35, y + 32);
}

int Panel::repaintAll() { return requestRepaint(0, 0, 640, 260); }

int Panel::repaintSideButtons() { return requestRepaint(585, 15, 607, 146); }

int Panel::repaintBankChange() {
  requestRepaint(44, 69, 391, 192);
  return requestRepaint(9, 16, 45, 51);
}
