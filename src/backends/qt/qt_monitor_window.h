#pragma once
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QSize>
#include <QWidget>

#include "platform/monitor_window.h"
#include "platform/window.h"

namespace platform::qt {

// The monitor on Qt: the picture at twice its size (nearest pixel) with the
// state beside it. It is shown without being activated and never accepts the
// focus, so the keys stay with the full-screen window.
class QtMonitorWindow : public QWidget, public MonitorWindow {
  Q_OBJECT

 public:
  // Placed where the editor was, on the screen with those desktop bounds:
  // see placement.
  QtMonitorWindow(const Rect& screen, QPoint editorTopLeft);

  // The top left corner of a window of that size taking the editor's place:
  // the editor's own corner, moved in as far as the window needs to lie
  // wholly on the screen (the screen's corner where it is larger).
  static QPoint placement(const Rect& screen, QPoint editorTopLeft, QSize size);

  void show(const Surface& picture, const MonitorState& state) override;

  static constexpr int PICTURE_SCALE = 2;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  QLabel* state_;
  QString title_;
};

}  // namespace platform::qt
