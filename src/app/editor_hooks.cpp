/*
 * Passes the keymap's requests on to the slot, the panel and the main window; the globals are
 * looked up at every call, so one shared object serves however often the application or window is
 * replaced.
 */
#include "app/editor_hooks.h"

#include "app/application.h"
#include "app/globals.h"
#include "panel/panel.h"
#include "perform/key_slot.h"
#include "perform/keymap_hooks.h"
#include "platform/window.h"

namespace {

class EditorHooks : public KeymapHooks {
 public:
  int buildThumbnail(KeySlot& slot) override { return slot.buildThumbnail(); }

  void requestRepaint(int left, int top, int right, int bottom) override {
    if (g_app && g_app->panel) g_app->panel->requestRepaint(left, top, right, bottom);
  }

  void showWaitCursor() override {
    if (g_mainWindow) g_mainWindow->setCursor(platform::CursorShape::Wait);
  }

  void clearCursor() override {
    if (g_mainWindow) g_mainWindow->setCursor(platform::CursorShape::Arrow);
  }
};

}  // namespace

KeymapHooks& editorHooks() {
  static EditorHooks hooks;
  return hooks;
}
