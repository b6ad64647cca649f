/*
 * Makes and destroys the program's windows, with at most one editor and one full-screen window at
 * a time. Both get the procedure given to registerClass, or none while nothing is registered, so
 * registering has to come first. The editor's place is recorded when it is made and again just
 * before it is destroyed; the full-screen window and the monitor window are placed by that record,
 * which outlives the editor.
 */
#include "backends/qt/qt_window_system.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QRect>

#include "backends/qt/about_dialog.h"
#include "backends/qt/editor_window.h"
#include "backends/qt/qt_event_loop.h"
#include "backends/qt/qt_monitor_window.h"

namespace platform::qt {

QtWindowSystem::QtWindowSystem(QtEventLoop& loop) : loop_(loop) {}

QtWindowSystem::~QtWindowSystem() {
  editor_.reset();
  if (fullScreen_ && destroyFullScreenWindow) destroyFullScreenWindow(fullScreen_);
  loop_.setPerformanceRunning(false);
}

void QtWindowSystem::registerClass(WindowForm form, WindowProcedure procedure) {
  if (registered_) return;
  registered_ = true;
  form_ = form;
  procedure_ = procedure;
}

// Only the flag falls: the old procedure stays stored but is not handed out, and a later
// registerClass can replace it.
void QtWindowSystem::unregisterClass() { registered_ = false; }

WindowHandle QtWindowSystem::createEditorWindow(int showCommand) {
  // One editor at a time: the program never makes a second.
  if (editor_) return nullptr;
  editor_ = std::make_unique<EditorWindow>(registered_ ? procedure_ : nullptr, showCommand);
  noteEditorPlace();
  return editor_.get();
}

WindowHandle QtWindowSystem::createFullScreenWindow() {
  if (fullScreen_ || !makeFullScreenWindow) return nullptr;
  fullScreen_ = makeFullScreenWindow(lastEditorCentre_, registered_ ? procedure_ : nullptr);
  if (fullScreen_) loop_.setPerformanceRunning(true);
  return fullScreen_;
}

void QtWindowSystem::destroyWindow(WindowHandle window) {
  if (!window) return;
  // Compared as Window*, since EditorWindow is a QWidget as well and the addresses of its two
  // bases can differ.
  if (editor_ && window == static_cast<Window*>(editor_.get())) {
    noteEditorPlace();
    editor_->hide();
    // Called from queued messages only, never from inside the window's own
    // event handling, so it can go at once.
    editor_.reset();
    return;
  }
  if (window == fullScreen_) {
    loop_.setPerformanceRunning(false);
    // Cleared before the callback runs, so a call back into this object finds no full-screen
    // window.
    fullScreen_ = nullptr;
    if (destroyFullScreenWindow) destroyFullScreenWindow(window);
  }
}

void QtWindowSystem::noteEditorPlace() {
  const QRect frame = editor_->frameGeometry();
  lastEditorCentre_ = frame.center();
  lastEditorTopLeft_ = frame.topLeft();
}

void QtWindowSystem::postQuit(int exitCode) { loop_.postQuit(exitCode); }

void QtWindowSystem::postTask(std::function<void()> task) {
  // Queued even when the caller is on the application's own thread, so the task runs from the
  // event loop and not inside this call.
  QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
}

bool QtWindowSystem::modalOpen() const { return QApplication::activeModalWidget() != nullptr; }

void QtWindowSystem::runAboutBox(WindowHandle owner, DialogProcedure procedure) {
  QWidget* parent = nullptr;
  if (editor_ && owner == static_cast<Window*>(editor_.get())) parent = editor_.get();
  AboutDialog dialog(parent, [procedure](int id) {
    AboutDialog::Outcome outcome;
    // Without a procedure, whatever id the dialog reports closes the box and becomes its end
    // value.
    if (!procedure) {
      outcome.endDialog = true;
      outcome.endValue = id;
      return outcome;
    }
    const DialogOutcome answer = procedure(WM_DIALOG_COMMAND, static_cast<uint32_t>(id));
    outcome.endDialog = answer.endDialog;
    outcome.endValue = answer.endValue;
    return outcome;
  });
  if (procedure) procedure(WM_INITDIALOG, 0);
  // exec runs an event loop of its own until the box closes, so queued tasks still run meanwhile.
  dialog.exec();
  // Back to the owner, also where no window manager hands the focus back.
  if (parent && editor_ && parent == editor_.get()) editor_->activateWindow();
}

}  // namespace platform::qt

namespace platform::qt {

std::unique_ptr<MonitorWindow> QtWindowSystem::createMonitorWindow(const Rect& screen) {
  return std::make_unique<QtMonitorWindow>(screen, lastEditorTopLeft_);
}

}  // namespace platform::qt
