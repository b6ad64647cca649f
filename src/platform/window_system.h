#pragma once
#include <memory>
#include <functional>

#include "platform/handles.h"
#include "platform/monitor_window.h"
#include "platform/window.h"
#include "platform/window_messages.h"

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

  // The form the next created window takes under the program's class name,
  // and the procedure its messages go to. Registering twice without
  // unregistering keeps the first.
  virtual void registerClass(WindowForm form, WindowProcedure procedure) = 0;
  virtual void unregisterClass() = 0;

  // A shown editor window that will ask to be painted, or nullptr when it
  // cannot be made. showCommand is how it is first shown (normal, minimized).
  virtual WindowHandle createEditorWindow(int showCommand) = 0;
  // A full-screen window for a performance, or nullptr.
  virtual WindowHandle createFullScreenWindow() = 0;
  // A monitor window on the screen with those desktop bounds, shown without
  // taking the keyboard, or nullptr where there is none.
  virtual std::unique_ptr<MonitorWindow> createMonitorWindow(const Rect& screen) {
    (void)screen;
    return nullptr;
  }
  // Takes the window away. The caller has already run its WM_DESTROY; this
  // delivers no message. The handle is invalid afterwards.
  virtual void destroyWindow(WindowHandle window) = 0;

  // Ends the event loop with exitCode once control returns to it.
  virtual void postQuit(int exitCode) = 0;

  // Runs task on the event loop's thread once control returns to the loop;
  // callable from any thread (work off the UI thread tells the editor so).
  virtual void postTask(std::function<void()> task) = 0;

  // Whether a modal dialog or box is open: what would take the editor
  // window away then waits.
  virtual bool modalOpen() const { return false; }

  // Runs the About box modally, owned by owner, its commands answered by
  // procedure; returns when it is closed.
  virtual void runAboutBox(WindowHandle owner, DialogProcedure procedure) = 0;
};

}  // namespace platform
