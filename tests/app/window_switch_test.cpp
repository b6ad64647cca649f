/*
 * Checks the switch between the editor window and the full-screen window, in which one is
 * destroyed before the other is made. CMD_MOTION leads into a performance and WM_CLOSE leads back,
 * while the application and its keymap live through both; the mixer, keyboard and display exist
 * only in between. The window log proves the order of the steps, and the memory display counts
 * displays and presented frames. Failures on either side are covered too: a failed entry returns
 * to the editor, but a failed return ends the program.
 */
#include <string>
#include <vector>

#include "app_fixture.h"
#include "panel/panel.h"
#include "perform/dik_codes.h"
#include "resources/commands.h"
#include "support/memory_canvas.h"
#include "video/mixer.h"

namespace {

using Log = std::vector<std::string>;

class SwitchTest : public AppFixture {
 protected:
  // Needs a started editor. The command counts as handled even when the display fails, so this
  // does not prove that full screen was reached; the failed entry test relies on that.
  void enter() {
    ASSERT_EQ(command(CMD_MOTION), platform::MESSAGE_HANDLED);
  }
};

TEST_F(SwitchTest, MotionReplacesTheEditorByTheFullScreenWindowInOrder) {
  startEditor();
  enter();
  EXPECT_EQ(windows.log, (Log{"destroy editor", "unregister", "register full screen", "create full screen"}));
  EXPECT_EQ(windows.liveWindows(), 1u);
  ASSERT_NE(mainWindow(), nullptr);
  EXPECT_EQ(mainWindow()->form, platform::WindowForm::FullScreen);
  EXPECT_FALSE(mainWindow()->acceptsDrops);
  EXPECT_FALSE(windows.quitPosted);
  // Back at 0, or a later real destruction would be taken for part of a switch and the program
  // would not end.
  EXPECT_EQ(g_switchingWindows, 0);
  EXPECT_TRUE(g_app->fullScreen);
  EXPECT_TRUE(g_app->surfacesCreated);
  EXPECT_NE(g_app->mixer, nullptr);
  EXPECT_NE(g_app->keymap->keyboard, nullptr);
  // The display took the full-screen window.
  EXPECT_EQ(display.lastWindow(), g_mainWindow);
}

TEST_F(SwitchTest, ClosingTheFullScreenWindowBringsTheEditorBack) {
  startEditor();
  enter();
  // Leaves only the steps of the way back in the log.
  windows.log.clear();
  EXPECT_EQ(send(platform::WM_CLOSE), platform::MESSAGE_HANDLED);
  EXPECT_EQ(windows.log, (Log{"destroy full screen", "unregister", "register editor", "create editor"}));
  EXPECT_EQ(windows.liveWindows(), 1u);
  ASSERT_NE(mainWindow(), nullptr);
  EXPECT_EQ(mainWindow()->form, platform::WindowForm::Editor);
  EXPECT_EQ(mainWindow()->showCommand, g_showCommand);
  EXPECT_TRUE(mainWindow()->acceptsDrops);
  // The whole panel at once.
  ASSERT_FALSE(mainWindow()->invalidated.empty());
  const platform::Rect& r = mainWindow()->invalidated.back();
  EXPECT_EQ(r.right, 640);
  EXPECT_EQ(r.bottom, 260);
  EXPECT_GE(mainWindow()->paintNowCalls, 1);
  EXPECT_FALSE(g_app->fullScreen);
  EXPECT_EQ(g_app->mixer, nullptr);
  EXPECT_EQ(g_app->keymap->keyboard, nullptr);
  EXPECT_EQ(display.liveDisplays(), 0);
  EXPECT_FALSE(windows.quitPosted);
  EXPECT_EQ(g_switchingWindows, 0);
}

TEST_F(SwitchTest, ThePerformanceStateCarriesOverBothSwitches) {
  startEditor();
  Keymap& keymap = *g_app->keymap;
  keymap.level = 22;
  keymap.currentBank = 3;
  keymap.blendMode = BLEND_DIFFERENCE;
  enter();
  EXPECT_EQ(keymap.level, 22);
  EXPECT_EQ(keymap.currentBank, 3);
  send(platform::WM_CLOSE);
  // Compares addresses: the keymap must be the same object, not a copy with equal values.
  EXPECT_EQ(g_app->keymap.get(), &keymap);
  EXPECT_EQ(keymap.level, 22);
  EXPECT_EQ(keymap.currentBank, 3);
  EXPECT_EQ(keymap.blendMode, BLEND_DIFFERENCE);
}

TEST_F(SwitchTest, InFullScreenKeysMousePaintAndPointerAreTheDisplays) {
  startEditor();
  // In the editor F1 would choose bank 0, so a bank that stays 2 shows that the key did not reach
  // that code.
  g_app->keymap->currentBank = 2;
  enter();
  platform::MessageParams params;
  params.wParam = platform::VK_F1;
  EXPECT_EQ(send(platform::WM_KEYDOWN, params), platform::MESSAGE_HANDLED);
  EXPECT_EQ(g_app->keymap->currentBank, 2);
  // The point that presses a side button in the editor.
  params.lParam = platform::makeMouseParam(595, 40);
  send(platform::WM_LBUTTONDOWN, params);
  EXPECT_FALSE(g_app->panel->buttonHeld);
  platform::memory::MemoryCanvas canvas(640, 240);
  platform::MessageParams paint;
  paint.paintTarget = &canvas;
  EXPECT_EQ(send(platform::WM_PAINT, paint), platform::MESSAGE_PAINT_PENDING);
  send(platform::WM_SETCURSOR);
  EXPECT_EQ(mainWindow()->cursor, platform::CursorShape::Hidden);
  EXPECT_TRUE(mainWindow()->invalidated.empty());
}

TEST_F(SwitchTest, EveryPerformanceBuildsTheDisplayAfresh) {
  startEditor();
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    enter();
    EXPECT_TRUE(g_app->fullScreen);
    // Counts displays ever made, so it grows by one each round, while liveDisplays must fall back
    // to 0.
    EXPECT_EQ(display.displaysCreated(), round);
    g_app->idle();
    send(platform::WM_CLOSE);
    EXPECT_EQ(display.liveDisplays(), 0);
    EXPECT_EQ(mainWindow()->form, platform::WindowForm::Editor);
  }
  EXPECT_GE(display.presentCount(), 3);
}

TEST_F(SwitchTest, AFailedEntryShowsTheDisplaysBoxAndReturnsToTheEditor) {
  startEditor();
  // The step fails after the full-screen window exists, so that window has to be destroyed again,
  // as the log below shows.
  display.failStep(platform::memory::DisplayStep::CooperativeExclusive);
  dialogs.answerBox(platform::MESSAGE_OK);
  enter();
  const auto boxes = dialogs.boxesShown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].box.text, "フルスクリーンにできません");
  EXPECT_EQ(windows.log, (Log{"destroy editor", "unregister", "register full screen", "create full screen",
                              "destroy full screen", "unregister", "register editor", "create editor"}));
  ASSERT_NE(mainWindow(), nullptr);
  EXPECT_EQ(mainWindow()->form, platform::WindowForm::Editor);
  EXPECT_FALSE(g_app->fullScreen);
  EXPECT_EQ(g_app->mixer, nullptr);
  EXPECT_FALSE(windows.quitPosted);
}

TEST_F(SwitchTest, AnEditorThatCannotBeMadeAgainEndsTheProgram) {
  startEditor();
  enter();
  // Set only after entering, since the editor has already been created once by then.
  windows.failEditorCreation = true;
  send(platform::WM_CLOSE);
  EXPECT_EQ(g_mainWindow, nullptr);
  EXPECT_EQ(g_app, nullptr);
  EXPECT_TRUE(windows.quitPosted);
  // Tells this end from a normal one, which quits with 0.
  EXPECT_NE(windows.exitCode, 0);
}

TEST_F(SwitchTest, TheTickRunsOnlyDuringAPerformance) {
  startEditor();
  g_app->idle();
  // The count goes 0, 2, 2: ticks before and after the performance present nothing.
  EXPECT_EQ(display.presentCount(), 0);
  enter();
  g_app->idle();
  g_app->idle();
  EXPECT_EQ(display.presentCount(), 2);
  send(platform::WM_CLOSE);
  g_app->idle();
  EXPECT_EQ(display.presentCount(), 2);
}

TEST_F(SwitchTest, ExitDuringAPerformanceEndsTheProgramCleanly) {
  startEditor();
  enter();
  // A window system may still deliver the editor's exit; nothing must leak.
  destroyWindow(g_mainWindow);
  EXPECT_EQ(g_app, nullptr);
  EXPECT_TRUE(windows.quitPosted);
  EXPECT_EQ(display.liveDisplays(), 0);
}

}  // namespace
