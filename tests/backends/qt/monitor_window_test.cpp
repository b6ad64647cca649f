#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QPoint>
#include <QSize>
#include <QWidget>

#include "backends/qt/editor_window.h"
#include "backends/qt/qt_event_loop.h"
#include "backends/qt/qt_monitor_window.h"
#include "backends/qt/qt_window_system.h"
#include "platform/monitor_window.h"

namespace {

using platform::Rect;
using platform::qt::QtMonitorWindow;

void processEvents() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

TEST(MonitorPlacement, TheEditorsCornerMovedInUntilTheMonitorFitsItsScreen) {
  const QSize monitor(940, 480);
  struct Row {
    Rect screen;
    QPoint editor;
    QPoint placed;
  };
  const Row rows[] = {
      {{0, 0, 1920, 1080}, {300, 200}, {300, 200}},      // where the editor was
      {{0, 0, 1920, 1080}, {1500, 900}, {980, 600}},     // kept off the right and bottom edges
      {{0, 0, 1920, 1080}, {-40, -10}, {0, 0}},          // and off the left and top
      {{1024, 0, 2304, 720}, {1100, 100}, {1100, 100}},  // a screen right of another
      {{1024, 0, 2304, 720}, {200, 100}, {1024, 100}},   // the editor's corner on the screen beside
      {{0, 0, 800, 600}, {100, 300}, {0, 120}},          // narrower than the monitor: its left edge
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.editor.x()) + "," + std::to_string(row.editor.y()));
    EXPECT_EQ(QtMonitorWindow::placement(row.screen, row.editor, monitor), row.placed);
  }
}

// The window system remembers where the editor window was when it goes,
// and the monitor made during the performance takes that place.
TEST(MonitorPlacement, TheMonitorOpensWhereTheEditorWindowWas) {
  platform::qt::QtEventLoop loop;
  platform::qt::QtWindowSystem windows(loop);
  platform::WindowHandle handle = windows.createEditorWindow(platform::qt::EditorWindow::SHOW_NORMAL);
  ASSERT_NE(handle, nullptr);
  auto* editor = static_cast<platform::qt::EditorWindow*>(handle);
  editor->move(250, 140);
  processEvents();
  windows.destroyWindow(handle);
  std::unique_ptr<platform::MonitorWindow> made = windows.createMonitorWindow(Rect{0, 0, 1920, 1080});
  auto* monitor = dynamic_cast<QtMonitorWindow*>(made.get());
  ASSERT_NE(monitor, nullptr);
  processEvents();
  EXPECT_EQ(monitor->pos(), QPoint(250, 140));
  EXPECT_TRUE(monitor->isVisible());
}

}  // namespace
