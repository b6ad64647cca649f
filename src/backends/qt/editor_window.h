#pragma once
#include <QMainWindow>
#include <QRegion>
#include <QWidget>

#include "platform/window.h"
#include "platform/window_messages.h"

namespace platform::qt {

class EditorWindow;

// The client area under the menu bar: the whole 615x240 panel. Painting,
// the mouse and dropped files go to the window procedure.
class PanelArea : public QWidget {
  Q_OBJECT

 public:
  explicit PanelArea(EditorWindow& window);

  // Everything marked invalid so far, painted before returning.
  void paintPending();
  void markInvalid(const QRect& rect);

 protected:
  bool event(QEvent* event) override;  // tooltips: WM_TOOLTIP at the pointer
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool mouseMessage(WindowMessage message, QMouseEvent* event);

  EditorWindow& window_;
  QRegion invalid_;
};

// The editor window: captioned, with menu 109, not resizable and without a
// maximize box; its client area is the panel. Every message goes to the
// procedure it was made with; commands, the close box and Exit run from the
// event loop, never inside Qt's own handling of a click or a key.
class EditorWindow : public QMainWindow, public Window {
  Q_OBJECT

 public:
  EditorWindow(WindowProcedure procedure, int showCommand);
  ~EditorWindow() override;

  // Window
  void setTitle(const std::string& title) override;
  std::string title() const override;
  void invalidate(const Rect& rect) override;
  void paintNow() override;
  void postCommand(int commandId) override;
  void setCursor(CursorShape shape) override;
  void acceptDrops(bool accept) override;

  int send(WindowMessage message, const MessageParams& params = {});
  PanelArea& panelArea() { return *panel_; }

  // Asks the procedure for the status the title shows after the caption
  // set (WM_STATUSTEXT); done a few times a second.
  void refreshStatus();

  // Show commands as the program receives them.
  static constexpr int SHOW_NORMAL = 1;
  static constexpr int SHOW_MINIMIZED = 2;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void buildMenu();
  void post(WindowMessage message, uint32_t wParam);
  void showTitle();

  WindowProcedure procedure_;
  PanelArea* panel_;
  bool waitCursor_ = false;
  QString title_;   // as set
  QString status_;  // what the procedure last said
};

}  // namespace platform::qt
