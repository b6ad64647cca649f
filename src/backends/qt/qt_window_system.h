#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <QPoint>

#include "platform/window_system.h"

namespace platform::qt {

class EditorWindow;
class QtEventLoop;

// Main windows on Qt: the editor windows and the About box are Qt's; the
// full-screen window comes from the functions below (the SDL backend in the
// program). While a full-screen window exists the event loop runs its
// passes.
class QtWindowSystem : public WindowSystem {
 public:
  explicit QtWindowSystem(QtEventLoop& loop);
  ~QtWindowSystem() override;

  // Makes a full-screen window covering the screen around the given point,
  // its messages going to the procedure; nullptr when it cannot be made.
  std::function<WindowHandle(QPoint screenPoint, WindowProcedure procedure)> makeFullScreenWindow;
  // Takes a full-screen window away.
  std::function<void(WindowHandle window)> destroyFullScreenWindow;

  void registerClass(WindowForm form, WindowProcedure procedure) override;
  void unregisterClass() override;
  WindowHandle createEditorWindow(int showCommand) override;
  WindowHandle createFullScreenWindow() override;
  void destroyWindow(WindowHandle window) override;
  void postQuit(int exitCode) override;
  void postTask(std::function<void()> task) override;
  void runAboutBox(WindowHandle owner, DialogProcedure procedure) override;
  bool modalOpen() const override;
  std::unique_ptr<MonitorWindow> createMonitorWindow(const Rect& screen) override;

 private:
  // Keeps where the editor window is.
  void noteEditorPlace();

  QtEventLoop& loop_;
  bool registered_ = false;
  WindowForm form_ = WindowForm::Editor;
  WindowProcedure procedure_ = nullptr;
  std::unique_ptr<EditorWindow> editor_;
  WindowHandle fullScreen_ = nullptr;
  // The middle of the editor window last seen: the performance takes the
  // screen the editor was on. Its top left corner: the monitor takes its place.
  QPoint lastEditorCentre_;
  QPoint lastEditorTopLeft_;
};

}  // namespace platform::qt
