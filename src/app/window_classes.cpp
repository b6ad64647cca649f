/*
 * Registers and creates the editor and full screen windows through the platform's window system,
 * giving both the same procedure. Creation returns 1 and puts the window in g_mainWindow, or
 * returns 0 and leaves g_mainWindow as it was. Destruction clears g_mainWindow only when it still
 * names that window.
 */
#include "app/globals.h"
#include "app/window_procedure.h"
#include "platform/window_system.h"

void registerEditorClass(platform::InstanceHandle) {
  if (auto* system = platform::windowSystem()) system->registerClass(platform::WindowForm::Editor, MainWindowProc);
}

void registerFullScreenClass(platform::InstanceHandle) {
  if (auto* system = platform::windowSystem()) system->registerClass(platform::WindowForm::FullScreen, MainWindowProc);
}

int createEditorWindow(platform::InstanceHandle instance, int showCommand) {
  g_instance = instance;
  auto* system = platform::windowSystem();
  if (!system) return 0;
  platform::WindowHandle window = system->createEditorWindow(showCommand);
  if (!window) return 0;
  g_mainWindow = window;
  return 1;
}

int createFullScreenWindow(platform::InstanceHandle) {
  auto* system = platform::windowSystem();
  if (!system) return 0;
  platform::WindowHandle window = system->createFullScreenWindow();
  if (!window) return 0;
  g_mainWindow = window;
  return 1;
}

void destroyWindow(platform::WindowHandle window) {
  if (!window) return;
  // Sent while the window still exists, so the procedure can finish with it before the system
  // removes it.
  MainWindowProc(window, WM_DESTROY);
  if (auto* system = platform::windowSystem()) system->destroyWindow(window);
  // Nothing may reach a window that is gone.
  if (g_mainWindow == window) g_mainWindow = nullptr;
}
