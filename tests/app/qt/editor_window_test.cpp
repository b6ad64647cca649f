/*
 * Drives real Qt widgets and checks which window messages reach the program's procedure, with what
 * parameters and in what order. recordingProcedure() takes that procedure's place: it appends each
 * call to g_received and answers WM_PAINT with g_paintAnswer, and received() picks one kind out of
 * the list. Both globals are reset in SetUp(), and tests clear the list again just before the step
 * they measure. Posted messages show up only after processEvents(), so its place between an action
 * and its check matters. The About box and the event loop are tested at the end without an editor
 * window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "platform/qt/about_dialog.h"
#include "platform/qt/editor_window.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_window_system.h"
#include "resources/commands.h"

namespace {

using platform::qt::EditorWindow;

// What the window procedure was given, in order.
struct Received {
  WindowMessage message;
  uint32_t wParam;
  uint32_t lParam;
  std::vector<std::string> files;
  // True when the call brought something to paint on, not merely a WM_PAINT.
  bool painted;
};
std::vector<Received> g_received;
int g_paintAnswer = MESSAGE_HANDLED;

int recordingProcedure(platform::WindowHandle, WindowMessage message, const MessageParams& params) {
  Received r{message, params.wParam, params.lParam, {}, params.paintTarget != nullptr};
  // The parameters only point at the list, so a copy is kept for checks made after the call has
  // returned.
  if (params.droppedFiles) r.files = *params.droppedFiles;
  g_received.push_back(r);
  // A test can set the answer to MESSAGE_PAINT_PENDING to play a program that cannot paint yet.
  if (message == WM_PAINT) return g_paintAnswer;
  return MESSAGE_HANDLED;
}

std::vector<Received> received(WindowMessage message) {
  std::vector<Received> out;
  for (const auto& r : g_received)
    if (r.message == message) out.push_back(r);
  return out;
}

void processEvents() {
  // Handling one event can queue another, so several rounds are run.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

class EditorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_received.clear();
    g_paintAnswer = MESSAGE_HANDLED;
    window = std::make_unique<EditorWindow>(recordingProcedure, EditorWindow::SHOW_NORMAL);
    processEvents();
    // Creating and showing the window can cause messages of its own; they are dropped so that each
    // test starts with an empty list.
    g_received.clear();
  }
  std::unique_ptr<EditorWindow> window;
};

TEST_F(EditorWindowTest, TheWholePanelShowsUnderTheMenuAndTheSizeIsFixed) {
  EXPECT_EQ(window->panelArea().size(), QSize(615, 240));
  // The panel's top edge, in window coordinates, lies exactly where the menu bar ends.
  EXPECT_EQ(window->panelArea().mapTo(window.get(), QPoint(0, 0)).y(), window->menuBar()->height());
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST_F(EditorWindowTest, MenuHoldsItsTextsInOrderAndEachItemPostsItsCommand) {
  struct Item {
    QString text;
    int command;  // 0: separator, -1: pop-up
  };
  const std::vector<Item> bar = {{"File(&F)", -1}, {"Motion!(&M)", CMD_MOTION}, {"Help(&H)", -1}};
  const QList<QAction*> actions = window->menuBar()->actions();
  ASSERT_EQ(actions.size(), static_cast<qsizetype>(bar.size()));
  for (size_t i = 0; i < bar.size(); ++i) EXPECT_EQ(actions[i]->text(), bar[i].text);
  // This entry is a command on the bar itself, with no pop-up, so checkMenu() cannot cover it and
  // it is triggered separately at the end.
  EXPECT_EQ(actions[1]->menu(), nullptr);

  const std::vector<Item> file = {{"キーマップの新規作成(&N)", CMD_NEW_KEYMAP}, {"キーマップを開く...(&O)", CMD_OPEN_KEYMAP},
                                  {"キーマップの保存...(&S)", CMD_SAVE_KEYMAP},   {"", 0},
                                  {"AVIファイルを開く...(&A)", CMD_OPEN_AVI},    {"", 0},
                                  {"Render take to video...(&R)", CMD_RENDER_TAKE}, {"", 0},
                                  {"終了(&X)", CMD_EXIT}};
  const std::vector<Item> help = {{"バージョン情報(&A) ...", CMD_ABOUT}};
  // An ASSERT in here leaves only the lambda, so a fault in one menu does not keep the other from
  // being checked.
  auto checkMenu = [](QMenu* menu, const std::vector<Item>& items) {
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> entries = menu->actions();
    ASSERT_EQ(entries.size(), static_cast<qsizetype>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
      SCOPED_TRACE(items[i].text.toStdString());
      EXPECT_EQ(entries[i]->isSeparator(), items[i].command == 0);
      if (items[i].command == 0) continue;
      EXPECT_EQ(entries[i]->text(), items[i].text);
      // Cleared for each item, so the single WM_COMMAND expected below belongs to this one.
      g_received.clear();
      entries[i]->trigger();
      // Posted: nothing before the loop runs.
      EXPECT_TRUE(g_received.empty());
      processEvents();
      const auto commands = received(WM_COMMAND);
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_EQ(commands[0].wParam, static_cast<uint32_t>(items[i].command));
    }
  };
  checkMenu(actions[0]->menu(), file);
  checkMenu(actions[2]->menu(), help);
  g_received.clear();
  actions[1]->trigger();
  processEvents();
  ASSERT_EQ(received(WM_COMMAND).size(), 1u);
  EXPECT_EQ(received(WM_COMMAND)[0].wParam, static_cast<uint32_t>(CMD_MOTION));
}

TEST_F(EditorWindowTest, FunctionKeysArriveAsVirtualKeys) {
  for (int i = 0; i < 12; ++i) QTest::keyClick(window.get(), static_cast<Qt::Key>(Qt::Key_F1 + i));
  // A plain letter sends no WM_KEYDOWN, so the count stays at 12 and not 13.
  QTest::keyClick(window.get(), Qt::Key_A);
  const auto keys = received(WM_KEYDOWN);
  ASSERT_EQ(keys.size(), 12u);
  for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(keys[i].wParam, VK_F1 + i);
}

TEST_F(EditorWindowTest, TheCloseBoxAsksTheProcedureInsteadOfClosing) {
  window->close();
  // The recorder answers WM_CLOSE without destroying anything, so the window has to stay: closing
  // is the procedure's decision.
  EXPECT_TRUE(window->isVisible());
  processEvents();
  EXPECT_EQ(received(WM_CLOSE).size(), 1u);
  EXPECT_TRUE(received(WM_DESTROY).empty());
}

TEST_F(EditorWindowTest, MouseMessagesCarryClientCoordinatesAndSetTheCursorFirst) {
  QWidget& panel = window->panelArea();
  QTest::mouseMove(&panel, QPoint(100, 80));
  // Each event has its own position, so a message that carried the coordinates of another would be
  // noticed.
  QTest::mousePress(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(101, 81));
  QTest::mouseRelease(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(102, 82));
  std::vector<WindowMessage> kinds;
  // Repaints can fall between the mouse messages at any point and are left out of the order.
  for (const auto& r : g_received)
    if (r.message != WM_PAINT) kinds.push_back(r.message);
  ASSERT_GE(kinds.size(), 4u);
  // Counted from the end, so that messages from before these four do not matter.
  EXPECT_EQ(kinds[kinds.size() - 4], WM_SETCURSOR);
  EXPECT_EQ(kinds[kinds.size() - 3], WM_MOUSEMOVE);
  EXPECT_EQ(kinds[kinds.size() - 2], WM_LBUTTONDOWN);
  EXPECT_EQ(kinds[kinds.size() - 1], WM_LBUTTONUP);
  EXPECT_EQ(received(WM_LBUTTONDOWN).back().lParam, makeMouseParam(101, 81));
  EXPECT_EQ(received(WM_LBUTTONUP).back().lParam, makeMouseParam(102, 82));
}

TEST_F(EditorWindowTest, AReleaseOutsideTheClientAreaIsNotSeen) {
  QWidget& panel = window->panelArea();
  QTest::mousePress(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
  // The panel is 615 by 240, so (700, 300) is beyond it both ways, although the press began
  // inside.
  QTest::mouseRelease(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(700, 300));
  EXPECT_EQ(received(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_TRUE(received(WM_LBUTTONUP).empty());
}

TEST_F(EditorWindowTest, DropsArriveAsFullPathsOnlyWhileAccepted) {
  QMimeData data;
  // They go in as file URLs and must come out as plain paths, in the same order.
  data.setUrls({QUrl::fromLocalFile("/clips/a.avi"), QUrl::fromLocalFile("/keymaps/show.kmp")});
  // Both events only borrow the data, which therefore has to outlive them. The enter event comes
  // first, as in a real drag.
  auto drop = [&] {
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    QDropEvent event(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &event);
    processEvents();
  };
  window->acceptDrops(true);
  // The window's own acceptDrops(bool) hides the getter of the same name, so the base class has to
  // be named.
  EXPECT_TRUE(window->QWidget::acceptDrops());
  drop();
  const auto drops = received(WM_DROPFILES);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].files, (std::vector<std::string>{"/clips/a.avi", "/keymaps/show.kmp"}));
  window->acceptDrops(false);
  EXPECT_FALSE(window->QWidget::acceptDrops());
}

TEST_F(EditorWindowTest, ARepaintRequestPaintsBeforeItReturns) {
  window->invalidate({44, 69, 391, 192});
  g_received.clear();
  // No event processing follows: the paint must have happened by the time this returns.
  window->paintNow();
  const auto paints = received(WM_PAINT);
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_TRUE(paints[0].painted);
  // Nothing invalid: nothing to paint.
  g_received.clear();
  window->paintNow();
  EXPECT_TRUE(received(WM_PAINT).empty());
}

TEST_F(EditorWindowTest, APaintThatCouldNotBeDoneComesAgain) {
  // The first paint is answered as pending. The answer then changes and the list is cleared, with
  // no further invalidate(), so a paint seen during the wait can only be the window's own retry.
  g_paintAnswer = MESSAGE_PAINT_PENDING;
  window->invalidate({0, 0, 640, 260});
  window->paintNow();
  g_paintAnswer = MESSAGE_HANDLED;
  g_received.clear();
  QTest::qWait(200);
  EXPECT_GE(received(WM_PAINT).size(), 1u);
}

TEST_F(EditorWindowTest, TitleAndCursorReachTheWindow) {
  window->setTitle("VelvamixFree ver.0.92 - show.kmp *");
  EXPECT_EQ(window->title(), "VelvamixFree ver.0.92 - show.kmp *");
  EXPECT_EQ(window->windowTitle(), QString("VelvamixFree ver.0.92 - show.kmp *"));
  window->setCursor(platform::CursorShape::Wait);
  // The wait cursor is set for the whole application, over the cursors of single widgets.
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  window->setCursor(platform::CursorShape::Delete);
  // The override must be gone again, or it would go on hiding the panel's own cursor, which
  // carries the other shapes.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(window->panelArea().cursor().shape(), Qt::BitmapCursor);
  window->setCursor(platform::CursorShape::Arrow);
  EXPECT_EQ(window->panelArea().cursor().shape(), Qt::ArrowCursor);
}

// The About box: Enter and OK end it with IDOK, Escape with IDCANCEL.
TEST(AboutDialogTest, EnterOkAndEscapeCloseIt) {
  std::vector<int> asked;
  // The outcome pairs whether the box may close with its result; only the two known ids close it.
  auto procedure = [&](int id) {
    asked.push_back(id);
    return platform::qt::AboutDialog::Outcome{id == IDOK || id == IDCANCEL, id};
  };
  struct Case {
    const char* name;
    std::function<void(platform::qt::AboutDialog&)> act;
    int result;
  };
  const Case cases[] = {
      {"Enter", [](auto& d) { QTest::keyClick(&d, Qt::Key_Return); }, IDOK},
      {"Escape", [](auto& d) { QTest::keyClick(&d, Qt::Key_Escape); }, IDCANCEL},
      {"OK", [](auto& d) { d.template findChild<QPushButton*>("ok")->click(); }, IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    asked.clear();
    platform::qt::AboutDialog dialog(nullptr, procedure);
    EXPECT_EQ(dialog.windowTitle(), QString("Version Info."));
    // exec() blocks until the box closes, so the action is queued beforehand and runs once the
    // box's own loop has started.
    QTimer::singleShot(0, &dialog, [&] { c.act(dialog); });
    EXPECT_EQ(dialog.exec(), c.result);
    // The procedure is asked exactly once, with the id that exec() then returns.
    EXPECT_EQ(asked, std::vector<int>{c.result});
  }
}

// The loop's passes run only during a performance, and the exit code comes
// through.
TEST(QtEventLoopTest, PassesRunOnlyWhileAPerformanceIsOn) {
  platform::qt::QtEventLoop loop;
  int passes = 0;
  int idles = 0;
  loop.onPass = [&] { ++passes; };
  loop.onIdle = [&] {
    // The fifth idle call switches the performance off and asks to quit. Five passes against five
    // idle calls then show that the two go in step and that none follows the stop.
    if (++idles == 5) {
      loop.setPerformanceRunning(false);
      loop.postQuit(0);
    }
  };
  // The loop first runs for 20 ms with no performance on, which gives a stray pass the time to
  // show itself.
  QTimer::singleShot(20, [&] {
    EXPECT_EQ(passes, 0);
    loop.setPerformanceRunning(true);
  });
  EXPECT_EQ(loop.run(), 0);
  EXPECT_EQ(idles, 5);
  EXPECT_EQ(passes, 5);
  EXPECT_FALSE(loop.performanceRunning());
  // Otherwise Qt would end the program by itself when its last window closed.
  EXPECT_FALSE(QApplication::quitOnLastWindowClosed());

  // The same loop is run a second time, so the earlier quit must not linger, and a code other than
  // 0 shows that it is really handed through.
  QTimer::singleShot(0, [&] { loop.postQuit(3); });
  EXPECT_EQ(loop.run(), 3);
}

}  // namespace
