// The undo history on QUndoStack, and the editor's Edit menu and its keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "backends/qt/editor_window.h"
#include "backends/qt/qt_translation.h"
#include "backends/qt/qt_undo_history.h"
#include "platform/services.h"
#include "platform/window_messages.h"
#include "resources/commands.h"

namespace {

using platform::qt::EditorWindow;
using platform::qt::QtUndoHistory;

TEST(QtUndoHistoryTest, AnEditPushedIsNotDoneAgainAndUndoAndRedoRunItsFunctions) {
  QtUndoHistory history;
  std::vector<std::string> calls;
  history.push("A", [&] { calls.push_back("undo A"); }, [&] { calls.push_back("redo A"); });
  history.push("B", [&] { calls.push_back("undo B"); }, [&] { calls.push_back("redo B"); });
  // QUndoStack::push() calls redo() on a command at once. Here the edit has already been made, so
  // that first call must not reach the function passed in.
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(history.undoText(), "B");
  EXPECT_EQ(history.redoText(), "");
  history.undo();
  history.undo();
  history.undo();  // nothing left
  EXPECT_FALSE(history.canUndo());
  EXPECT_EQ(history.redoText(), "A");
  history.redo();
  // Two undos ran B then A, the third found nothing, and redo ran A. One of two edits is now done,
  // so both directions are open.
  EXPECT_EQ(calls, (std::vector<std::string>{"undo B", "undo A", "redo A"}));
  EXPECT_TRUE(history.canUndo());
  EXPECT_TRUE(history.canRedo());
}

TEST(QtUndoHistoryTest, TracksTheCleanPoint) {
  QtUndoHistory history;
  auto edit = [&](const char* label) { history.push(label, [] {}, [] {}); };
  EXPECT_TRUE(history.isClean());
  edit("A");
  EXPECT_FALSE(history.isClean());
  history.undo();
  EXPECT_TRUE(history.isClean());
  history.redo();
  // The clean point moves to the state after A. B leaves it and undoing B comes back to it.
  history.setClean();
  edit("B");
  history.undo();
  EXPECT_TRUE(history.isClean());
  // An edit from before the clean point drops it: nothing gets back there.
  history.undo();
  // The clean point lies after A, which is undone here. Pushing C throws A away, so one edit deep
  // is now C's state, not the clean one, and the redo below must not count as clean.
  edit("C");
  history.undo();
  history.redo();
  EXPECT_FALSE(history.isClean());
  history.undo();
  EXPECT_FALSE(history.isClean());

  history.clear();
  EXPECT_TRUE(history.isClean());
  EXPECT_FALSE(history.canUndo());
  // Without a clean point even an empty history is not clean, and undoing D back to empty does not
  // make it so.
  history.resetClean();
  EXPECT_FALSE(history.isClean());
  edit("D");
  history.undo();
  EXPECT_FALSE(history.isClean());
}

// What WM_INITEDITMENU answers, and the commands the window posted.
platform::EditMenu g_editMenu;
int g_asked = 0;
std::vector<int> g_commands;

int editProcedure(platform::WindowHandle, platform::WindowMessage message, const platform::MessageParams& params) {
  if (message == platform::WM_INITEDITMENU && params.editMenu) {
    ++g_asked;
    *params.editMenu = g_editMenu;
  }
  if (message == platform::WM_COMMAND) g_commands.push_back(static_cast<int>(params.wParam));
  return platform::MESSAGE_HANDLED;
}

void processEvents() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

class EditMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_editMenu = {};
    g_asked = 0;
    g_commands.clear();
    window = std::make_unique<EditorWindow>(editProcedure, EditorWindow::SHOW_NORMAL);
    window->activateWindow();
    // Shortcuts go to the active window, so the key test needs it active before it clicks.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    processEvents();
    g_commands.clear();
  }

  // Edit is the second title of the bar, after File.
  QMenu* editMenu() const { return window->menuBar()->actions()[1]->menu(); }

  std::unique_ptr<EditorWindow> window;
};

TEST_F(EditMenuTest, TheKeysAskFirstAndPostUndoOrRedoOnlyWhenThereIsSomethingToDo) {
  struct Press {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    Qt::Key key;
    int command;
  };
  const Press presses[] = {{"Ctrl+Z", Qt::ControlModifier, Qt::Key_Z, CMD_UNDO},
                           {"Ctrl+Shift+Z", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z, CMD_REDO},
                           {"Ctrl+Y", Qt::ControlModifier, Qt::Key_Y, CMD_REDO}};
  for (const Press& press : presses) {
    SCOPED_TRACE(press.name);
    // The first press finds nothing to do: the window asks once and posts nothing. The second,
    // with both allowed, posts the key's own command.
    g_editMenu = {};
    g_commands.clear();
    g_asked = 0;
    QTest::keyClick(window.get(), press.key, press.modifiers);
    processEvents();
    EXPECT_EQ(g_asked, 1);
    EXPECT_TRUE(g_commands.empty());

    g_editMenu.canUndo = true;
    g_editMenu.canRedo = true;
    QTest::keyClick(window.get(), press.key, press.modifiers);
    processEvents();
    EXPECT_EQ(g_commands, std::vector<int>{press.command});
  }
}

TEST_F(EditMenuTest, OpenedItNamesTheEditsAndEnablesWhatCanBeDone) {
  ASSERT_NE(editMenu(), nullptr);
  const QList<QAction*> items = editMenu()->actions();
  ASSERT_EQ(items.size(), 2);
  g_editMenu.canUndo = true;
  g_editMenu.undoText = "クリップの移動";
  // The menu takes its texts from the procedure on this signal, so no popup has to open.
  emit editMenu()->aboutToShow();
  EXPECT_EQ(items[0]->text(), "クリップの移動を元に戻す(&U)");
  EXPECT_TRUE(items[0]->isEnabled());
  EXPECT_EQ(items[1]->text(), "やり直し(&R)");
  EXPECT_FALSE(items[1]->isEnabled());
  // A disabled QAction ignores its shortcut. The grey is for the open menu; left on, it would keep
  // the redo keys from asking.
  emit editMenu()->aboutToHide();
  // Closed, the keys work again.
  EXPECT_TRUE(items[1]->isEnabled());

  platform::qt::QtTranslation english(platform::UiLanguage::English);
  const platform::ScopedServices installed(platform::servicesWith({.translation = &english}));
  g_editMenu.canRedo = true;
  g_editMenu.redoText = "Add Clip";
  g_editMenu.undoText = "Swap & Move";
  emit editMenu()->aboutToShow();
  // Qt takes a single & as the mark of a mnemonic, so one in an edit's name is doubled to show as
  // itself.
  EXPECT_EQ(items[0]->text(), "&Undo Swap && Move");
  EXPECT_EQ(items[1]->text(), "&Redo Add Clip");
  g_editMenu = {};
  emit editMenu()->aboutToShow();
  EXPECT_EQ(items[0]->text(), "&Undo");
  EXPECT_FALSE(items[0]->isEnabled());
}

}  // namespace
