#include "app/main_windows.h"

#include "app/application.h"
#include "app/globals.h"
#include "panel/panel.h"
#include "platform/services.h"
#include "platform/window.h"
#include "platform/window_system.h"

namespace {

platform::WindowProcedure mainWindowProc = nullptr;

void unregisterClass() {
  if (auto* system = platform::services().windows) system->unregisterClass();
}

}  // namespace

void useMainWindowProc(platform::WindowProcedure procedure) { mainWindowProc = procedure; }

void registerEditorClass(platform::InstanceHandle) {
  if (auto* system = platform::services().windows) system->registerClass(platform::WindowForm::Editor, mainWindowProc);
}

void registerFullScreenClass(platform::InstanceHandle) {
  if (auto* system = platform::services().windows)
    system->registerClass(platform::WindowForm::FullScreen, mainWindowProc);
}

int createEditorWindow(platform::InstanceHandle instance, int showCommand) {
  g_instance = instance;
  auto* system = platform::services().windows;
  if (!system) return 0;
  platform::WindowHandle window = system->createEditorWindow(showCommand);
  if (!window) return 0;
  g_mainWindow = window;
  return 1;
}

int createFullScreenWindow(platform::InstanceHandle) {
  auto* system = platform::services().windows;
  if (!system) return 0;
  platform::WindowHandle window = system->createFullScreenWindow();
  if (!window) return 0;
  g_mainWindow = window;
  return 1;
}

void destroyWindow(platform::WindowHandle window) {
  if (!window) return;
  // The one call back into the window procedure: the window's WM_DESTROY,
  // which ends the program unless g_switchingWindows says a switch is under
  // way and another window follows.
  if (mainWindowProc) mainWindowProc(window, platform::WM_DESTROY, {});
  if (auto* system = platform::services().windows) system->destroyWindow(window);
  // Nothing may reach a window that is gone.
  if (g_mainWindow == window) g_mainWindow = nullptr;
}

void enterFullScreenSequence() {
  // A start without the processor's features has nothing to perform with.
  if (!g_app || !g_app->keymap) return;
  g_switchingWindows = 1;
  destroyWindow(g_mainWindow);
  unregisterClass();
  registerFullScreenClass(g_instance);
  createFullScreenWindow(g_instance);
  if (g_mainWindow) g_mainWindow->acceptDrops(false);
  g_app->enterFullScreen();
  g_switchingWindows = 0;

  // The display has already said why it could not take the screen; with no
  // picture and nothing inviting a close, the editor comes back at once.
  if (g_app && !g_app->fullScreen) leaveFullScreenSequence();
}

void leaveFullScreenSequence() {
  if (!g_app) return;
  g_switchingWindows = 1;
  g_app->leaveFullScreen();
  destroyWindow(g_mainWindow);
  unregisterClass();
  registerEditorClass(g_instance);
  const int created = createEditorWindow(g_instance, g_showCommand);
  if (g_mainWindow) g_mainWindow->acceptDrops(true);
  if (g_app->panel) g_app->panel->repaintAll();
  g_switchingWindows = 0;

  if (!created) {
    // No window is left to edit in or to quit from: end the program.
    g_app.reset();
    if (auto* system = platform::services().windows) system->postQuit(1);
  }
}
