#pragma once
#include <QImage>
#include <QLabel>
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
  // Placed at the top left of the screen with those desktop bounds.
  explicit QtMonitorWindow(const Rect& screen);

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
