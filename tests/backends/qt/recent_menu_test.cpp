// File's recent keymaps: listed afresh at each opening, each posting its index.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "backends/qt/editor_window.h"
#include "platform/window_messages.h"
#include "resources/commands.h"

namespace {

using platform::qt::EditorWindow;

// The window procedure below captures nothing, so the test talks to it through these two: g_paths
// is what it lists, g_commands what it was sent.
std::vector<std::string> g_paths;
std::vector<int> g_commands;

int recentProcedure(platform::WindowHandle, platform::WindowMessage message, const platform::MessageParams& params) {
  if (message == platform::WM_INITRECENTMENU && params.recentMenu) params.recentMenu->paths = g_paths;
  if (message == platform::WM_COMMAND) g_commands.push_back(static_cast<int>(params.wParam));
  return platform::MESSAGE_HANDLED;
}

TEST(RecentMenuTest, ListsThePathsNewestFirstAndEachPostsItsIndex) {
  g_commands.clear();
  const auto window = std::make_unique<EditorWindow>(recentProcedure, EditorWindow::SHOW_NORMAL);
  // Menus are found by position: File comes first in the bar and the recent list is its third
  // entry. Moving either breaks these lookups.
  QMenu* file = window->menuBar()->actions()[0]->menu();
  ASSERT_NE(file, nullptr);
  QMenu* recent = file->actions()[2]->menu();
  ASSERT_NE(recent, nullptr);

  g_paths = {};
  // Emitting the signal by hand rebuilds the list without popping up the menu.
  emit recent->aboutToShow();
  ASSERT_EQ(recent->actions().size(), 1);
  EXPECT_EQ(recent->actions()[0]->text(), "(なし)");
  EXPECT_FALSE(recent->actions()[0]->isEnabled());

  g_paths = {"/shows/new.kmp", "/shows/rock & roll.kmp"};
  emit recent->aboutToShow();
  const QList<QAction*> items = recent->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), "&1 /shows/new.kmp");
  // The "&2" is a mnemonic, while the path's own & is doubled so that Qt shows it as a character.
  EXPECT_EQ(items[1]->text(), "&2 /shows/rock && roll.kmp");
  items[1]->trigger();
  // The command is posted, so it arrives only once events are processed.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(g_commands, std::vector<int>{CMD_RECENT_KEYMAP_FIRST + 1});
}

}  // namespace
