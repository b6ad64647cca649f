#include "app/application.h"
#include "app/globals.h"
#include "perform/keymap.h"
#include "platform/display.h"
#include "platform/keyboard_device.h"

namespace {

StageTarget liveTarget() {
  StageTarget target;
  target.display = platform::displayBackend();
  target.input = platform::inputBackend();
  target.instance = g_instance;
  target.window = g_mainWindow;
  return target;
}

}  // namespace

int Application::enterFullScreen() { return Stage::enterFullScreen(keymap.get(), liveTarget()); }

int Application::leaveFullScreen() { return Stage::leaveFullScreen(keymap.get()); }

int Application::createDirectDraw() { return Stage::createDirectDraw(platform::displayBackend(), g_mainWindow); }

int Application::setFullScreenMode() { return Stage::setFullScreenMode(g_mainWindow, true); }
