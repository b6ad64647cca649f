// Undo and redo of the editor's edits through the window procedure, on the
// memory history: each kind of edit, the unsaved mark against the clean
// point, New, Open and the recent keymaps starting the history again, and
// the files named at the start.
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "files/file_commands.h"
#include "files/keymap_file.h"
#include "panel/panel.h"
#include "perform/keymap_snapshot.h"
#include "platform/message_box.h"
#include "platform/video_stream.h"
#include "resources/commands.h"
#include "support/memory_clip_preparer.h"
#include "support/memory_canvas.h"
#include "support/memory_clips.h"
#include "support/memory_settings.h"
#include "support/memory_undo_history.h"

namespace {

constexpr int PREPARE = 0;

class KeymapEditsTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    startEditor();
  }

 public:
  // For the edits of a table of cases.
  const std::string& folder() const { return takesHome; }
  platform::memory::ScriptedDialogs& script() { return dialogs; }
  void run(int id) { command(id); }

  // A clip the editor takes as it is; interFrame ones are offered a copy.
  std::string addClip(const std::string& name, bool interFrame = false) {
    platform::StreamInfo info;
    info.dwScale = 1;
    info.dwRate = 25;
    info.dwLength = 1;
    info.interFrame = interFrame;
    const std::string path = takesHome + "/" + name;
    clips.addClip(path, info, std::vector<std::vector<uint8_t>>{platform::memory::packBitmap(320, 240, 24)});
    // A file on disk, for the name of a prepared copy.
    std::ofstream(path) << name;
    return path;
  }
  // A keymap file holding path on key index of bank 0.
  std::string writeKeymap(const std::string& name, int index, const std::string& clip) {
    Keymap other;
    other.assignClip(Keymap::keyCodeForIndex(index), clip);
    const std::string path = takesHome + "/" + name;
    EXPECT_EQ(saveNewKeymapFile(other, path), KeymapWrite::WRITTEN);
    return path;
  }
  // Key index of bank 0 given clip, as if it had been there from the start.
  void place(int index, const std::string& clip) {
    keymap().assignClip(Keymap::keyCodeForIndex(index), clip);
    keymap().dirty = false;
  }

  Keymap& keymap() { return *g_app->keymap; }
  std::string clipAt(int bank, int index) {
    const KeySlot* slot = keymap().slots[bank][Keymap::keyCodeForIndex(index)].get();
    return slot ? slot->clipPath : std::string("-");
  }
  // A drop on the window, or onto key index of the bank shown.
  void drop(const std::vector<std::string>& files, int index = -1) {
    platform::MessageParams params;
    params.droppedFiles = &files;
    if (index >= 0) {
      int x = 0;
      int y = 0;
      Panel::keyOrigin(index, x, y);
      params.lParam = platform::makeMouseParam(x + 4, y + 4);
      params.dropHasPoint = true;
    }
    send(platform::WM_DROPFILES, params);
  }
  // A drag of key from onto key to, or off the keys when to is -1.
  void drag(int from, int to) {
    int x = 0;
    int y = 0;
    Panel::keyOrigin(from, x, y);
    platform::MessageParams press;
    press.lParam = platform::makeMouseParam(x + 4, y + 4);
    send(platform::WM_LBUTTONDOWN, press);
    if (to >= 0) {
      Panel::keyOrigin(to, x, y);
    } else {
      x = 296;  // the waste bin
      y = 46;
    }
    platform::MessageParams release;
    release.lParam = platform::makeMouseParam(x + 4, y + 4);
    send(platform::WM_LBUTTONUP, release);
  }
  platform::EditMenu editMenu() {
    platform::EditMenu menu;
    platform::MessageParams params;
    params.editMenu = &menu;
    EXPECT_EQ(send(platform::WM_INITEDITMENU, params), platform::MESSAGE_HANDLED);
    return menu;
  }


 protected:
  platform::memory::MemoryClips clips;
  platform::memory::MemoryUndoHistory history;
  platform::memory::MemoryClipPreparer preparer;
  platform::memory::MemorySettings settings;
  platform::ScopedServices editing{platform::servicesWith(
      {.clips = &clips, .clipPreparer = &preparer, .settings = &settings, .undoHistory = &history})};
};

// --- Each kind of edit, undone and redone ----------------------------------

struct EditCase {
  const char* name;
  // Sets up the keymap before the edit (outside the history) and does the edit.
  std::function<void(KeymapEditsTest&)> edit;
  const char* label;
};

class EachEdit : public KeymapEditsTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EachEdit, UndoPutsTheKeysBackAndRedoDoesTheEditAgain) {
  const EditCase& c = GetParam();
  EXPECT_FALSE(editMenu().canUndo);
  c.edit(*this);
  // The set-up put clips down outside the history; the edit is what follows it.
  const KeymapSnapshot after = snapshotOf(keymap());
  ASSERT_EQ(history.size(), 1u);
  const platform::EditMenu menu = editMenu();
  EXPECT_TRUE(menu.canUndo);
  EXPECT_FALSE(menu.canRedo);
  EXPECT_EQ(menu.undoText, c.label);
  EXPECT_TRUE(keymap().dirty);

  command(CMD_UNDO);
  const KeymapSnapshot before = snapshotOf(keymap());
  EXPECT_FALSE(before == after);
  EXPECT_FALSE(keymap().dirty);
  EXPECT_FALSE(editMenu().canUndo);
  EXPECT_EQ(editMenu().redoText, c.label);

  command(CMD_REDO);
  EXPECT_TRUE(snapshotOf(keymap()) == after);
  EXPECT_TRUE(keymap().dirty);
  // Nothing further either way: the commands do nothing.
  command(CMD_REDO);
  EXPECT_TRUE(snapshotOf(keymap()) == after);
  command(CMD_UNDO);
  command(CMD_UNDO);
  EXPECT_TRUE(snapshotOf(keymap()) == before);
  EXPECT_EQ(history.size(), 1u);
  EXPECT_TRUE(dialogs.errors.empty());
}

const EditCase EDITS[] = {
    {"OpenAvi",
     [](KeymapEditsTest& t) {
       t.addClip("a.avi");
       t.addClip("b.avi");
       t.script().chooseFiles(t.folder(), {"a.avi", "b.avi"});
       t.run(CMD_OPEN_AVI);
     },
     "クリップ2個の追加"},
    {"DropOne", [](KeymapEditsTest& t) { t.drop({t.addClip("a.avi")}); }, "クリップの追加"},
    {"Move",
     [](KeymapEditsTest& t) {
       t.place(0, "/clips/a.avi");
       t.drag(0, 12);
     },
     "クリップの移動"},
    {"Swap",
     [](KeymapEditsTest& t) {
       t.place(0, "/clips/a.avi");
       t.place(1, "/clips/b.avi");
       t.drag(1, 0);
     },
     "クリップの入れ替え"},
    {"Delete",
     [](KeymapEditsTest& t) {
       t.place(3, "/clips/a.avi");
       t.drag(3, -1);
     },
     "クリップの削除"},
    {"ClipDroppedOnAnOccupiedKey",
     [](KeymapEditsTest& t) {
       t.place(6, "/clips/mine.avi");
       t.drop({t.addClip("theirs.avi")}, 6);
     },
     "クリップの置き換え"},
    {"KeymapDroppedOnAnOccupiedKey",
     [](KeymapEditsTest& t) {
       t.place(5, "/clips/mine.avi");
       // Dropped on an edited keymap, which the drop leaves edited.
       t.keymap().dirty = true;
       t.drop({t.writeKeymap("other.kmp", 5, "/clips/theirs.avi")});
     },
     "クリップの置き換え"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, EachEdit, ::testing::ValuesIn(EDITS),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST_F(KeymapEditsTest, UndoRestoresTheSlotsItKeepsWithTheirThumbnailsAndShowsTheEditsBank) {
  place(0, "/clips/a.avi");
  KeySlot* original = keymap().slotAt(Keymap::keyCodeForIndex(0));
  keymap().currentBank = 0;
  drag(0, 7);
  EXPECT_EQ(keymap().slotAt(Keymap::keyCodeForIndex(7)), original);
  command(CMD_UNDO);
  EXPECT_EQ(keymap().slotAt(Keymap::keyCodeForIndex(0)), original);

  // A drag of an empty key edits nothing and keeps the redo.
  keymap().currentBank = 2;
  drag(5, 6);
  EXPECT_TRUE(editMenu().canRedo);
  // An edit on another bank than the one shown brings that bank up.
  keymap().currentBank = 0;
  drag(0, -1);
  keymap().currentBank = 4;
  command(CMD_UNDO);
  EXPECT_EQ(keymap().currentBank, 0);
  EXPECT_EQ(clipAt(0, 0), "/clips/a.avi");
}

// --- The unsaved mark follows the clean point --------------------------------

TEST_F(KeymapEditsTest, UndoingBackToTheSavedStateClearsTheMarkAndRedoingAwaySetsIt) {
  drop({addClip("a.avi")});
  dialogs.chooseFile(takesHome + "/show.kmp");
  command(CMD_SAVE_KEYMAP);
  ASSERT_FALSE(keymap().dirty);
  drop({addClip("b.avi")});
  EXPECT_TRUE(keymap().dirty);

  const std::vector<std::pair<int, bool>> steps = {
      {CMD_UNDO, false}, {CMD_UNDO, true}, {CMD_REDO, false}, {CMD_REDO, true}, {CMD_UNDO, false}};
  for (const auto& [step, dirty] : steps) {
    mainWindow()->invalidated.clear();
    command(step);
    EXPECT_EQ(keymap().dirty, dirty);
    // Repainted, so the title carries the mark at once.
    ASSERT_FALSE(mainWindow()->invalidated.empty());
    const platform::Rect& whole = mainWindow()->invalidated.back();
    EXPECT_TRUE(whole.left == 0 && whole.top == 0 && whole.right == 640 && whole.bottom == 260);
    platform::memory::MemoryCanvas canvas(640, 240);
    platform::MessageParams paint;
    paint.paintTarget = &canvas;
    send(platform::WM_PAINT, paint);
    EXPECT_EQ(mainWindow()->title().ends_with(" *"), dirty);
  }
  // A new edit from the saved state drops the redo; undoing it is clean again.
  drag(0, 10);
  EXPECT_FALSE(editMenu().canRedo);
  command(CMD_UNDO);
  EXPECT_FALSE(keymap().dirty);
  EXPECT_EQ(clipAt(0, 0), takesHome + "/a.avi");
}

TEST_F(KeymapEditsTest, EditsThatChangeNothingLeaveTheMarkAndTheHistoryAsTheyWere) {
  // A refused clip, a drag of an empty key, a drag of a key onto itself.
  dialogs.answerBox(platform::MESSAGE_OK);
  drop({takesHome + "/missing.avi"});
  EXPECT_EQ(dialogs.boxesShown().size(), 1u);
  EXPECT_FALSE(keymap().dirty);
  place(0, "/clips/a.avi");
  drag(4, 9);
  drag(0, 0);
  EXPECT_FALSE(keymap().dirty);
  EXPECT_EQ(history.size(), 0u);
}

TEST_F(KeymapEditsTest, AKeymapDroppedOnASavedOneStaysUnmarkedAndUndoingItMarksIt) {
  const std::string kmp = writeKeymap("other.kmp", 2, "/clips/theirs.avi");
  drop({kmp});
  EXPECT_EQ(clipAt(0, 2), "/clips/theirs.avi");
  EXPECT_FALSE(keymap().dirty);
  EXPECT_EQ(editMenu().undoText, "クリップの追加");
  command(CMD_UNDO);
  EXPECT_EQ(clipAt(0, 2), "-");
  EXPECT_TRUE(keymap().dirty);
}

// --- New and Open start the history again -----------------------------------

TEST_F(KeymapEditsTest, NewAndOpenForgetTheEditsAndStartClean) {
  const std::string kmp = writeKeymap("other.kmp", 2, "/clips/theirs.avi");
  for (const int id : {CMD_NEW_KEYMAP, CMD_OPEN_KEYMAP}) {
    SCOPED_TRACE(id);
    drop({addClip("a.avi")});
    drag(0, 1);
    ASSERT_TRUE(editMenu().canUndo);
    dialogs.answerBox(platform::MESSAGE_NO);  // not saved
    if (id == CMD_OPEN_KEYMAP) dialogs.chooseFile(kmp);
    command(id);
    const platform::EditMenu menu = editMenu();
    EXPECT_FALSE(menu.canUndo);
    EXPECT_FALSE(menu.canRedo);
    EXPECT_EQ(menu.undoText, "");
    EXPECT_FALSE(keymap().dirty);
    const KeymapSnapshot opened = snapshotOf(keymap());
    command(CMD_UNDO);
    EXPECT_TRUE(snapshotOf(keymap()) == opened);
  }
  EXPECT_EQ(clipAt(0, 2), "/clips/theirs.avi");
  // A cancelled Open keeps the edits.
  drag(2, 3);
  dialogs.cancelDialog();
  command(CMD_OPEN_KEYMAP);
  EXPECT_TRUE(editMenu().canUndo);
  EXPECT_TRUE(keymap().dirty);
}

TEST_F(KeymapEditsTest, TheRecentKeymapsMenuListsThemAndOpensTheOneChosenAfresh) {
  const std::string first = writeKeymap("first.kmp", 2, "/clips/first.avi");
  const std::string second = writeKeymap("second.kmp", 4, "/clips/second.avi");
  // One named on the command line, one dropped.
  openStartFiles({first});
  drop({second});
  platform::RecentMenu recent;
  platform::MessageParams params;
  params.recentMenu = &recent;
  EXPECT_EQ(send(platform::WM_INITRECENTMENU, params), platform::MESSAGE_HANDLED);
  EXPECT_EQ(recent.paths, (std::vector<std::string>{second, first}));

  // The drop added to the keymap; choosing the older file opens it alone.
  ASSERT_TRUE(editMenu().canUndo);
  command(CMD_RECENT_KEYMAP_FIRST + 1);
  EXPECT_EQ(clipAt(0, 2), "/clips/first.avi");
  EXPECT_EQ(clipAt(0, 4), "-");
  EXPECT_EQ(g_currentFileName, "first.kmp");
  EXPECT_FALSE(editMenu().canUndo);
  EXPECT_FALSE(keymap().dirty);
  // An index the menu did not show does nothing.
  command(CMD_RECENT_KEYMAP_FIRST + 5);
  EXPECT_EQ(clipAt(0, 2), "/clips/first.avi");
  EXPECT_TRUE(dialogs.errors.empty());
}

// --- The files named at the start, and the exit prompt ----------------------

struct StartCase {
  const char* name;
  bool clip;      // a clip the editor takes, else a keymap file
  bool refused;   // the file cannot be opened
  bool unsaved;   // the exit asks
};

class StartFiles : public KeymapEditsTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartFiles, MakeTheStateUndoStopsAtAndTheExitAsksOnlyWhenClipsWerePlaced) {
  const StartCase& c = GetParam();
  std::string file = c.clip ? addClip("start.avi") : writeKeymap("start.kmp", 0, "/clips/a.avi");
  if (c.refused) {
    file = takesHome + "/gone.avi";
    dialogs.answerBox(platform::MESSAGE_OK);
  }
  openStartFiles({file});
  EXPECT_EQ(keymap().dirty, c.unsaved);
  EXPECT_FALSE(editMenu().canUndo);
  EXPECT_EQ(history.size(), 0u);

  const size_t boxes = dialogs.boxesShown().size();
  if (c.unsaved) dialogs.answerBox(platform::MESSAGE_CANCEL);
  command(CMD_EXIT);
  EXPECT_EQ(dialogs.boxesShown().size(), boxes + (c.unsaved ? 1 : 0));
  EXPECT_EQ(g_app == nullptr, !c.unsaved);
}

INSTANTIATE_TEST_SUITE_P(Files, StartFiles,
                         ::testing::Values(StartCase{"Clip", true, false, true},
                                           StartCase{"RefusedClip", true, true, false},
                                           StartCase{"Keymap", false, false, false}),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST_F(KeymapEditsTest, AnEditUndoneLeavesNothingForTheExitToAskAbout) {
  drop({addClip("a.avi")});
  drag(0, 3);
  command(CMD_UNDO);
  command(CMD_UNDO);
  command(CMD_EXIT);
  EXPECT_TRUE(dialogs.boxesShown().empty());
  EXPECT_EQ(g_app, nullptr);
}

TEST_F(KeymapEditsTest, AStartWithPlacedClipsStaysUnsavedAfterAnEditIsUndone) {
  openStartFiles({addClip("start.avi")});
  drag(0, 1);
  command(CMD_UNDO);
  EXPECT_TRUE(keymap().dirty);
  EXPECT_EQ(clipAt(0, 0), takesHome + "/start.avi");
}

// --- A prepared copy in place of its clip ---------------------------------

TEST_F(KeymapEditsTest, AClipAndTheCopyReplacingItAreOneEditUndoneWhole) {
  const std::string coded = addClip("coded.mp4", true);
  dialogs.answerQuestion(PREPARE, 0);
  drop({coded});
  ASSERT_EQ(preparer.prepared(), std::vector<std::string>{coded});
  const std::string copy = clipAt(0, 0);
  ASSERT_NE(copy, coded);
  ASSERT_NE(copy, "-");
  EXPECT_EQ(history.size(), 1u);
  command(CMD_UNDO);
  EXPECT_EQ(clipAt(0, 0), "-");
  command(CMD_REDO);
  EXPECT_EQ(clipAt(0, 0), copy);
  // Redone from the history, not prepared again.
  EXPECT_EQ(preparer.prepared().size(), 1u);
}

TEST_F(KeymapEditsTest, TheEditMenuIsEmptyDuringAPerformanceAndWithoutAHistory) {
  drop({addClip("a.avi")});
  g_app->fullScreen = true;
  EXPECT_FALSE(editMenu().canUndo);
  command(CMD_UNDO);
  g_app->fullScreen = false;
  EXPECT_EQ(clipAt(0, 0), takesHome + "/a.avi");

  platform::Services without = platform::services();
  without.undoHistory = nullptr;
  const platform::ScopedServices noHistory(without);
  EXPECT_FALSE(editMenu().canUndo);
  command(CMD_UNDO);
  EXPECT_EQ(clipAt(0, 0), takesHome + "/a.avi");
}

}  // namespace
