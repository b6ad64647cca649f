/*
 * Sends window messages and commands through the editor's window procedure and checks what changes
 * in the application, the in-memory windows and the scripted dialogs. Tests set the stage either
 * by startEditor or by registering the class, creating the window and initializing the application
 * by hand, which lets them stop at a half-built state. Dialog answers are queued before the
 * message that opens the box, because the box runs inside that call. Commands posted by the
 * program are only recorded by the memory window, so a test that wants their effect sends them
 * itself. The global g_app and g_mainWindow are shared with the code under test, which may clear
 * them during a send.
 */
#include <string>
#include <vector>

#include "app_fixture.h"
#include "files/file_commands.h"
#include "panel/panel.h"
#include "perform/dik_codes.h"
#include "perform/keymap_hooks.h"
#include "resources/commands.h"
#include "support/memory_canvas.h"
#include "support/memory_clips.h"

namespace {

using platform::memory::ScriptedDialogs;

// The last two numbers are the right and bottom edges, not a width and a height.
bool sameRect(const platform::Rect& r, int left, int top, int right, int bottom) {
  return r.left == left && r.top == top && r.right == right && r.bottom == bottom;
}

// --- Nothing happens to objects that do not exist -------------------------

struct Case {
  // Given to SCOPED_TRACE, so a failure inside the shared loop tells which message caused it.
  const char* name;
  platform::WindowMessage message;
  // The virtual key for WM_KEYDOWN and the command id for WM_COMMAND; the mouse and drop rows
  // leave it 0.
  uint32_t wParam;
};

// Messages that need the keymap, the panel or the file commands to have an effect. CMD_ABOUT is
// not among them, since it shows its box even without an application, as a test below checks.
const Case NEEDS_OBJECTS[] = {
    {"F1", platform::WM_KEYDOWN, platform::VK_F1},
    {"mouse move", platform::WM_MOUSEMOVE, 0},
    {"button down", platform::WM_LBUTTONDOWN, 0},
    {"button up", platform::WM_LBUTTONUP, 0},
    {"drop", platform::WM_DROPFILES, 0},
    {"open keymap", platform::WM_COMMAND, CMD_OPEN_KEYMAP},
    {"open clips", platform::WM_COMMAND, CMD_OPEN_AVI},
    {"new keymap", platform::WM_COMMAND, CMD_NEW_KEYMAP},
    {"save keymap", platform::WM_COMMAND, CMD_SAVE_KEYMAP},
    {"motion", platform::WM_COMMAND, CMD_MOTION},
};

// Holds the check shared by two states: a window with no application at all, and an application
// whose start failed before it made its parts.
class MissingObjects : public AppFixture {
 protected:
  // The caller must clear windows.log and dialogs.shown first, because creating the window and a
  // failed start leave entries there and both are expected to be empty at the end.
  void expectNothingHappens() {
    const std::vector<std::string> dropped = {"/tmp/none.avi"};
    // A drop and a press on key 1 hold something to act on if anything did.
    const uint32_t onKeyOne = platform::makeMouseParam(50, 75);
    // Every row gets the same point and file list, though only the mouse and drop messages have a
    // use for them.
    for (const Case& c : NEEDS_OBJECTS) {
      SCOPED_TRACE(c.name);
      platform::MessageParams params;
      params.wParam = c.wParam;
      params.lParam = onKeyOne;
      params.droppedFiles = &dropped;
      EXPECT_EQ(send(c.message, params), platform::MESSAGE_HANDLED);
    }
    // Painting stands outside the table because it needs a canvas and has another answer: it stays
    // pending instead of counting as handled.
    platform::memory::MemoryCanvas canvas(640, 240);
    platform::MessageParams paint;
    paint.paintTarget = &canvas;
    EXPECT_EQ(send(platform::WM_PAINT, paint), platform::MESSAGE_PAINT_PENDING);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(windows.log.empty());
    // Stops here if the window is gone, since the next two lines read through the pointer.
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_TRUE(mainWindow()->invalidated.empty());
    EXPECT_EQ(mainWindow()->title(), "");
  }
};

TEST_F(MissingObjects, BeforeTheApplicationExistsEveryCaseDoesNothing) {
  registerEditorClass(nullptr);
  ASSERT_EQ(createEditorWindow(nullptr, 1), 1);
  // Drops the entries made by creating the window, so that whatever is in the log later comes from
  // the messages.
  windows.log.clear();
  expectNothingHappens();
}

TEST_F(MissingObjects, WithoutKeymapPanelAndFileCommandsEveryCaseDoesNothing) {
  // A processor test that fails makes initialize return 0 early, which leaves g_app set but its
  // keymap, panel and file commands null.
  setProcessorTest([] { return false; });
  registerEditorClass(nullptr);
  ASSERT_EQ(createEditorWindow(nullptr, 1), 1);
  g_app = std::make_unique<Application>();
  // Queued before initialize, which shows its warning box and needs the answer during the call.
  dialogs.answerBox(platform::MESSAGE_OK);
  EXPECT_EQ(g_app->initialize(appHost(), editorHooks()), 0);
  // The warning box has been counted as shown; without this the check for no dialogs would fail on
  // it.
  dialogs.shown.clear();
  windows.log.clear();
  expectNothingHappens();
  // The exit command posted by the failed start has not been run, so the application must still be
  // there. This proves that the messages met null members and not a null application.
  EXPECT_NE(g_app, nullptr);
}

// --- A start on a processor without the pixel instructions ----------------

TEST_F(AppFixture, StartWithoutMmxShowsOneBoxAndEndsWithoutSavePrompt) {
  setProcessorTest([] { return false; });
  registerEditorClass(nullptr);
  ASSERT_EQ(createEditorWindow(nullptr, 1), 1);
  // Kept from before the start, to compare the box's owner with it.
  platform::WindowHandle editor = g_mainWindow;
  g_app = std::make_unique<Application>();
  dialogs.answerBox(platform::MESSAGE_OK);
  EXPECT_EQ(g_app->initialize(appHost(), editorHooks()), 0);

  ASSERT_EQ(dialogs.shown.size(), 1u);
  const auto& box = dialogs.shown[0].box;
  EXPECT_EQ(box.text, "MMX使用できません.終了します.");
  EXPECT_EQ(box.caption, "MMX未対応");
  EXPECT_EQ(box.owner, editor);
  EXPECT_EQ(box.icon, platform::MessageIcon::Warning);
  EXPECT_EQ(box.buttons, platform::MessageButtons::Ok);
  // The start gives up before any of the three is made, so code that runs until the exit command
  // arrives must cope with null here.
  EXPECT_EQ(g_app->keymap, nullptr);
  EXPECT_EQ(g_app->fileCommands, nullptr);
  EXPECT_EQ(g_app->panel, nullptr);
  // Posted, not run at once.
  ASSERT_EQ(mainWindow()->postedCommands, std::vector<int>{CMD_EXIT});
  EXPECT_FALSE(windows.quitPosted);

  // The memory window only records posted commands, so the test delivers this one by hand.
  command(CMD_EXIT);
  // Still the one warning box: with no keymap there is nothing to ask about saving.
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(g_app, nullptr);
  EXPECT_EQ(windows.liveWindows(), 0u);
  EXPECT_TRUE(windows.quitPosted);
  EXPECT_EQ(windows.exitCode, 0);
}

TEST(ProcessorTest, ThisProcessorHasThePixelInstructions) {
  // Every x86-64 processor has both; other processors need none.
  EXPECT_TRUE(processorHasPixelInstructions());
  // With no replacement test set, hasMmx is expected to agree with the direct query above.
  setProcessorTest(nullptr);
  EXPECT_TRUE(hasMmx());
}

// --- Start-up and the end of the program ----------------------------------

TEST_F(AppFixture, InitializeCreatesKeymapWithPresetsFileCommandsAndPanel) {
  startEditor();
  ASSERT_NE(g_app->keymap, nullptr);
  ASSERT_NE(g_app->fileCommands, nullptr);
  ASSERT_NE(g_app->panel, nullptr);
  // The mixer belongs to a performance and stays null while the editor is shown.
  EXPECT_EQ(g_app->mixer, nullptr);
  EXPECT_FALSE(g_app->fullScreen);
  // Space is the strobe key, Up a system key.
  ASSERT_NE(g_app->keymap->slotAt(DIK_SPACE), nullptr);
  EXPECT_TRUE(g_app->keymap->slotAt(DIK_SPACE)->isEffectKey);
  ASSERT_NE(g_app->keymap->slotAt(DIK_UP), nullptr);
  EXPECT_TRUE(g_app->keymap->slotAt(DIK_UP)->isSystemKey);
  EXPECT_NE(g_app->keymap->hooks, nullptr);
  EXPECT_TRUE(mainWindow()->acceptsDrops);
}

// Sends the same paint message twice, before and after the application is made, to show that the
// first one is not lost as handled.
TEST_F(AppFixture, PaintBeforeTheApplicationStaysPendingAndPaintsOnceItExists) {
  registerEditorClass(nullptr);
  ASSERT_EQ(createEditorWindow(nullptr, 1), 1);
  // The canvas starts filled with a known colour, so a pixel that still has it proves that nothing
  // was drawn.
  platform::memory::MemoryCanvas canvas(640, 240, 0x123456);
  platform::MessageParams paint;
  paint.paintTarget = &canvas;
  EXPECT_EQ(send(platform::WM_PAINT, paint), platform::MESSAGE_PAINT_PENDING);
  EXPECT_EQ(canvas.pixel(300, 120), 0x123456u);

  g_app = std::make_unique<Application>();
  g_app->initialize(appHost(), editorHooks());
  EXPECT_EQ(send(platform::WM_PAINT, paint), platform::MESSAGE_HANDLED);
  EXPECT_EQ(mainWindow()->title(), "VelvamixFree ver.0.92");
}

TEST_F(AppFixture, DestroyOutsideASwitchDeletesTheApplicationAndQuitsWithZero) {
  startEditor();
  // Copied because g_mainWindow is null once the window has been destroyed.
  platform::WindowHandle editor = g_mainWindow;
  destroyWindow(editor);
  EXPECT_EQ(g_app, nullptr);
  EXPECT_TRUE(windows.quitPosted);
  EXPECT_EQ(windows.exitCode, 0);
  EXPECT_EQ(g_mainWindow, nullptr);
}

TEST_F(AppFixture, DestroyDuringASwitchKeepsEverything) {
  startEditor();
  // Marks the destruction as half of a window switch. The message is sent without destroying the
  // window, so only the procedure's reaction is tested: deleting the application here would lose
  // the keymap between the two windows.
  g_switchingWindows = 1;
  EXPECT_EQ(send(platform::WM_DESTROY), platform::MESSAGE_HANDLED);
  EXPECT_NE(g_app, nullptr);
  EXPECT_FALSE(windows.quitPosted);
}

TEST_F(AppFixture, ApplicationStopsAcceptingDropsWhenDeleted) {
  startEditor();
  // The window outlives the application here, so it can still be asked whether it takes drops.
  g_app.reset();
  EXPECT_FALSE(mainWindow()->acceptsDrops);
}

// One way of ending the program, the answer given to the save question, and whether the program is
// gone afterwards.
struct CloseCase {
  const char* name;
  bool viaCommand;
  int answer;  // 0: keymap clean, no box
  bool ends;
};

// Joins the fixture with a parameter, so each row of the table runs with a fresh application.
class CloseTest : public AppFixture, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, ExitAndCloseAskBeforeEnding) {
  const CloseCase& c = GetParam();
  startEditor();
  if (c.answer) {
    // Only a changed keymap brings up the save question; the clean cases leave it alone and queue
    // no answer, so an unexpected box would be noticed.
    g_app->keymap->dirty = true;
    dialogs.answerBox(c.answer);
  }
  if (c.viaCommand) {
    command(CMD_EXIT);
  } else {
    send(platform::WM_CLOSE);
  }
  EXPECT_EQ(dialogs.boxesShown().size(), c.answer ? 1u : 0u);
  if (c.answer) {
    EXPECT_EQ(dialogs.boxesShown()[0].box.caption, "終了...");
  }
  // Cancel must leave the window, the application and the message loop as they were; the next
  // three checks have to agree on that.
  EXPECT_EQ(windows.liveWindows(), c.ends ? 0u : 1u);
  EXPECT_EQ(g_app == nullptr, c.ends);
  EXPECT_EQ(windows.quitPosted, c.ends);
  if (c.ends) {
    EXPECT_EQ(windows.exitCode, 0);
  }
}

// Exit command and window close are each run with a clean keymap, with No and with Cancel, which
// makes six cases.
INSTANTIATE_TEST_SUITE_P(
    Exit, CloseTest,
    ::testing::Values(CloseCase{"CleanExit", true, 0, true}, CloseCase{"CleanClose", false, 0, true},
                      CloseCase{"ExitNo", true, platform::MESSAGE_NO, true},
                      CloseCase{"ExitCancel", true, platform::MESSAGE_CANCEL, false},
                      CloseCase{"CloseCancel", false, platform::MESSAGE_CANCEL, false},
                      CloseCase{"CloseNo", false, platform::MESSAGE_NO, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Keys, mouse and cursor in the editor ---------------------------------

TEST_F(AppFixture, F1ToF9SelectBanksWithTheTwoRepaints) {
  startEditor();
  // F1 gives bank 0 and F9 gives bank 8.
  for (uint32_t key = platform::VK_F1; key <= platform::VK_F9; ++key) {
    SCOPED_TRACE(key);
    // Cleared in each round, so the two rectangles counted below come from this key alone.
    mainWindow()->invalidated.clear();
    EXPECT_EQ(keyDown(key), platform::MESSAGE_HANDLED);
    EXPECT_EQ(g_app->keymap->currentBank, static_cast<int>(key - platform::VK_F1));
    const auto& rects = mainWindow()->invalidated;
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_TRUE(sameRect(rects[0], 44, 69, 391, 192));
    EXPECT_TRUE(sameRect(rects[1], 9, 16, 45, 51));
  }
}

TEST_F(AppFixture, F10ToF12AndOtherKeysDoNothingInTheEditor) {
  startEditor();
  // A bank in the middle makes a wrong change visible: by the rule for F1 to F9, F10 would give 9
  // and the code before F1 would give -1.
  g_app->keymap->currentBank = 4;
  using platform::VK_F1, platform::VK_F9, platform::VK_F12;
  for (uint32_t key : {VK_F9 + 1, VK_F9 + 2, VK_F12, VK_F1 - 1, uint32_t{'A'}}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(keyDown(key), platform::MESSAGE_HANDLED);
    EXPECT_EQ(g_app->keymap->currentBank, 4);
    EXPECT_TRUE(mainWindow()->invalidated.empty());
  }
}

TEST_F(AppFixture, MouseReachesThePanelWithUnsigned16BitCoordinates) {
  startEditor();
  platform::MessageParams params;
  params.lParam = platform::makeMouseParam(600, 30);
  send(platform::WM_MOUSEMOVE, params);
  EXPECT_EQ(g_app->panel->mouseX, 600);
  EXPECT_EQ(g_app->panel->mouseY, 30);
  // Packed into 16 bits, -1 becomes 0xFFFF and is read back as 65535, not as a negative
  // coordinate.
  params.lParam = platform::makeMouseParam(-1, 5);
  send(platform::WM_MOUSEMOVE, params);
  EXPECT_EQ(g_app->panel->mouseX, 65535);
  // A press and release on side button 2 post the save command.
  params.lParam = platform::makeMouseParam(595, 40);
  send(platform::WM_LBUTTONDOWN, params);
  EXPECT_TRUE(g_app->panel->buttonHeld);
  send(platform::WM_LBUTTONUP, params);
  EXPECT_EQ(mainWindow()->postedCommands, std::vector<int>{CMD_SAVE_KEYMAP});
}

TEST_F(AppFixture, SetCursorGivesTheArrow) {
  startEditor();
  // Set to another shape first, so the arrow can only come from the message.
  mainWindow()->cursor = platform::CursorShape::Delete;
  EXPECT_EQ(send(platform::WM_SETCURSOR), platform::MESSAGE_HANDLED);
  EXPECT_EQ(mainWindow()->cursor, platform::CursorShape::Arrow);
}

// --- Commands -------------------------------------------------------------

TEST_F(AppFixture, EachFileCommandRunsItsOwnOperation) {
  startEditor();
  // Open AVI: the clip dialog.
  dialogs.cancelDialog();
  command(CMD_OPEN_AVI);
  // Save: the save dialog.
  dialogs.cancelDialog();
  command(CMD_SAVE_KEYMAP);
  // Open: the keymap dialog.
  dialogs.cancelDialog();
  command(CMD_OPEN_KEYMAP);
  // Copied in the order shown, which is the order of the commands above, so each title also proves
  // which operation ran.
  const auto shown = dialogs.dialogsShown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].kind, ScriptedDialogs::Kind::OPEN_DIALOG);
  EXPECT_EQ(shown[0].dialog.title, "ムービーファイル(.AVI)を開く...");
  EXPECT_EQ(shown[1].kind, ScriptedDialogs::Kind::SAVE_DIALOG);
  EXPECT_EQ(shown[1].dialog.title, "キーマップを保存...");
  EXPECT_EQ(shown[2].kind, ScriptedDialogs::Kind::OPEN_DIALOG);
  EXPECT_EQ(shown[2].dialog.title, "キーマップを開く...");
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(AppFixture, NewKeymapClearsTheKeymapAndRepaintsAll) {
  startEditor();
  // Without hooks the assignment below calls back for neither a thumbnail nor a repaint.
  g_app->keymap->hooks = nullptr;
  g_app->keymap->assignClip(DIK_Q, "/clips/q.avi");
  g_currentFileName = "show.kmp";
  command(CMD_NEW_KEYMAP);
  EXPECT_EQ(g_app->keymap->slotAt(DIK_Q), nullptr);
  EXPECT_EQ(g_currentFileName, "");
  ASSERT_FALSE(mainWindow()->invalidated.empty());
  // The last request counts, since the command may ask for smaller repaints before it.
  EXPECT_TRUE(sameRect(mainWindow()->invalidated.back(), 0, 0, 640, 260));
}

// Counts thumbnail builds, so the rebuild after Open can be seen.
class CountingHooks : public KeymapHooks {
 public:
  // The comma operator counts the call and then returns 1, whatever the new count is.
  int buildThumbnail(KeySlot&) override { return ++builds, 1; }
  void requestRepaint(int, int, int, int) override {}
  void showWaitCursor() override { ++waitCursors; }
  void clearCursor() override {}
  int builds = 0;
  int waitCursors = 0;
};

TEST_F(AppFixture, OpenKeymapRebuildsThumbnailsEvenWhenCancelled) {
  startEditor();
  CountingHooks hooks;
  g_app->keymap->hooks = &hooks;
  g_app->keymap->assignClip(DIK_Q, "/clips/q.avi");
  // A changed keymap could bring up the save question before the open dialog, and no answer is
  // queued for it.
  g_app->keymap->dirty = false;
  // Both counters restart after the assignment, which may itself have called the hooks.
  hooks.builds = 0;
  hooks.waitCursors = 0;
  dialogs.cancelDialog();
  command(CMD_OPEN_KEYMAP);
  EXPECT_EQ(hooks.waitCursors, 1);
  EXPECT_GE(hooks.builds, 1);
  // Cancelling must leave the assigned key in place, although its thumbnail is built again.
  ASSERT_NE(g_app->keymap->slotAt(DIK_Q), nullptr);
  // The hooks are a local object and the keymap lives on after this function, so the pointer must
  // go before it dangles.
  g_app->keymap->hooks = nullptr;
}

TEST_F(AppFixture, AboutRunsTheBoxOwnedByTheWindowThatGotTheCommand) {
  startEditor();
  EXPECT_EQ(command(CMD_ABOUT), platform::MESSAGE_HANDLED);
  EXPECT_EQ(windows.aboutBoxes, 1);
  EXPECT_EQ(windows.aboutOwner, g_mainWindow);
  EXPECT_EQ(windows.aboutProcedure, &AboutDialogProc);
  // Also with nothing else made yet.
  g_app.reset();
  command(CMD_ABOUT);
  EXPECT_EQ(windows.aboutBoxes, 2);
}

TEST_F(AppFixture, OtherCommandsGoToTheDefaultProcedure) {
  startEditor();
  EXPECT_EQ(command(0), platform::MESSAGE_DEFAULT);
  EXPECT_EQ(command(12345), platform::MESSAGE_DEFAULT);
  // Only the low word names the command.
  EXPECT_EQ(command(0x10000 | CMD_ABOUT), platform::MESSAGE_HANDLED);
  EXPECT_EQ(windows.aboutBoxes, 1);
}

TEST_F(AppFixture, DroppedFilesGoToTheFileCommands) {
  startEditor();
  const std::vector<std::string> dropped = {"/nonexistent/clip.avi"};
  platform::MessageParams params;
  params.droppedFiles = &dropped;
  dialogs.answerBox(platform::MESSAGE_OK);
  send(platform::WM_DROPFILES, params);
  const auto boxes = dialogs.boxesShown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].box.caption, "オープンエラー");
  // Nothing placed: nothing to save.
  EXPECT_FALSE(g_app->keymap->dirty);
}

// The drop's point, in panel coordinates, picks the key of the shown bank
// that the panel's hit test finds there; a point between keys, off the grid
// or none at all places as Open AVI does.
TEST_F(AppFixture, AFileDroppedOntoAKeyGoesOnThatKeyOfTheShownBank) {
  // Declared before the scoped services that point at it, so it is destroyed after them.
  platform::memory::MemoryClips clips;
  platform::ScopedServices withClips(platform::servicesWith({.clips = &clips}));
  platform::StreamInfo info;
  // Rate over scale gives 25 frames a second; the clip is a single frame long.
  info.dwScale = 1;
  info.dwRate = 25;
  info.dwLength = 1;
  const std::vector<std::vector<uint8_t>> frame{platform::memory::packBitmap(320, 240, 24)};
  startEditor();
  // The shown bank differs from bank 0, so a clip placed by its point can be told from one placed
  // in the first free slot.
  g_app->keymap->currentBank = 7;
  struct Drop {
    const char* name;
    int x, y;
    bool hasPoint;
    // Where the clip is expected, as a bank and a key index counted from 0.
    int bank, index;
  };
  const int KEY = 13;
  // The order of the rows matters. Offset 31 across is still on key 13 and offset 33 is past it.
  // The three rows that hit no key fill bank 0 in turn, so they expect indexes 0, 1 and 2; moving
  // one changes what the others expect.
  for (const Drop& d : {Drop{"key 13", keyCellLeft(KEY) + 31, keyCellTop(KEY) + 23, true, 7, KEY},
                        Drop{"between keys", keyCellLeft(KEY) + 33, keyCellTop(KEY), true, 0, 0},
                        Drop{"side buttons", 595, 20, true, 0, 1},
                        Drop{"key 13 without the point", keyCellLeft(KEY), keyCellTop(KEY), false, 0, 2}}) {
    SCOPED_TRACE(d.name);
    const std::string clip = std::string("/") + d.name + ".avi";
    clips.addClip(clip, info, frame);
    const std::vector<std::string> dropped{clip};
    platform::MessageParams params;
    params.droppedFiles = &dropped;
    params.lParam = platform::makeMouseParam(d.x, d.y);
    params.dropHasPoint = d.hasPoint;
    EXPECT_EQ(send(platform::WM_DROPFILES, params), platform::MESSAGE_HANDLED);
    // Slots are indexed by key code, so the key index is converted first.
    const KeySlot* slot = g_app->keymap->slots[d.bank][Keymap::keyCodeForIndex(d.index)].get();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->clipPath, clip);
  }
  EXPECT_TRUE(g_app->keymap->dirty);
  EXPECT_TRUE(dialogs.shown.empty());
}

// --- About box ------------------------------------------------------------

TEST(AboutDialog, OkAndCancelEndTheDialogWithTheirValue) {
  const platform::DialogOutcome init = AboutDialogProc(platform::WM_INITDIALOG, 0);
  EXPECT_TRUE(init.handled);
  EXPECT_FALSE(init.endDialog);
  for (int id : {platform::IDOK, platform::IDCANCEL}) {
    const platform::DialogOutcome out = AboutDialogProc(platform::WM_DIALOG_COMMAND, static_cast<uint32_t>(id));
    EXPECT_TRUE(out.handled);
    EXPECT_TRUE(out.endDialog);
    EXPECT_EQ(out.endValue, id);
  }
  // An id that is neither OK nor Cancel is reported as not handled and leaves the dialog open.
  const platform::DialogOutcome other = AboutDialogProc(platform::WM_DIALOG_COMMAND, 3);
  EXPECT_FALSE(other.handled);
  EXPECT_FALSE(other.endDialog);
}

}  // namespace
