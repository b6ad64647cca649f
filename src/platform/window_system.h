#pragma once
#include "platform/handles.h"

namespace platform {

// The two forms a main window takes: the editor (captioned, with the menu)
// and the full-screen window of a performance.
enum class WindowForm { Editor, FullScreen };

// Making and unmaking the program's main windows, the quit request and the
// About box. The Qt backend provides the editor, the SDL backend the
// full-screen window; tests install a recording stand-in.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // The form the next created window takes under the program's class name.
  // Registering twice without unregistering keeps the first form.
  virtual void registerClass(WindowForm form) = 0;
  virtual void unregisterClass() = 0;

  // A shown editor window that will ask to be painted, or nullptr when it
  // cannot be made. showCommand is how it is first shown (normal, minimized).
  virtual WindowHandle createEditorWindow(int showCommand) = 0;
  // A full-screen window for a performance, or nullptr.
  virtual WindowHandle createFullScreenWindow() = 0;
  // Takes the window away. The caller has already handled its destroy
  // message; this delivers none. The handle is invalid afterwards.
  virtual void destroyWindow(WindowHandle window) = 0;

  // Ends the event loop with exitCode once control returns to it.
  virtual void postQuit(int exitCode) = 0;

  // Runs the About box modally, owned by owner; returns when it is closed.
  virtual void runAboutBox(WindowHandle owner) = 0;
};

// The service in force, or nullptr (no window can then be made).
WindowSystem* windowSystem();
void setWindowSystem(WindowSystem* system);  // not owned

}  // namespace platform
