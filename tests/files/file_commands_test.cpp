/*
 * Runs the new, open, save and exit commands against scripted answers and checks what each leaves
 * in the keymap, the host's file name and the folder. Answers are queued before a command runs and
 * are used up in the order its boxes and dialogs appear; the recorded boxes and dialogs are
 * inspected afterwards. editSome() sets a known edited state, and expectCleared() and
 * expectUntouched() describe the two usual outcomes measured against it. Since the fixture's
 * teardown requires the script to be used up, a question that fails to appear also fails the test.
 */
#include <string>
#include <vector>
#include <utility>

#include "files_fixture.h"
#include "platform/file_dialogs.h"
#include "platform/message_box.h"

namespace {

using platform::MESSAGE_CANCEL;
using platform::MESSAGE_NO;
using platform::MESSAGE_YES;

// Compared byte for byte with the box text, so the space after the line break and the one at the
// end count.
const char EDITED_TEXT[] = "現在のキーマップは編集されています.\n 保存しますか? ";
const char OVERWRITE_TEXT[] = "すでに同じ名前のファイルが存在します. \n 上書きしてよろしいですか?";

class FileCommandsTest : public FilesTest {
 protected:
  // Three clips on bank 0 and one on bank 3, edited, named "old.kmp".
  void editSome() {
    // A fresh keymap drops whatever an earlier step left, so a test can call this again between
    // its steps.
    host.map = std::make_unique<Keymap>();
    keymap().installPresets();
    // The pointer belongs to the keymap object, so a new keymap needs it set again before hooks
    // can count its repaints.
    keymap().hooks = &hooks;
    // assignClip takes a key code and fills the current bank; codes 2, 3 and 53 are panel key
    // indexes 0, 1 and 39.
    keymap().assignClip(2, "/a.avi");
    keymap().assignClip(3, "/b.avi");
    keymap().assignClip(53, "/c.avi");
    keymap().currentBank = 3;
    keymap().assignClip(16, "/d.avi");
    // Set by hand, so the edited state does not rest on what assignClip does with the flag.
    keymap().dirty = true;
    host.fileName = "old.kmp";
  }
  // The index counts message boxes alone, as boxesShown() leaves file dialogs out. A failed
  // ASSERT_LT returns from this helper only, and the calling test goes on.
  void expectBox(size_t i, const std::string& text, const std::string& caption, platform::MessageButtons buttons,
                 int defaultButton) {
    const auto boxes = dialogs.boxesShown();
    ASSERT_LT(i, boxes.size());
    EXPECT_EQ(boxes[i].box.text, text);
    EXPECT_EQ(boxes[i].box.caption, caption);
    EXPECT_EQ(boxes[i].box.buttons, buttons);
    EXPECT_EQ(boxes[i].box.icon, platform::MessageIcon::Warning);
    EXPECT_EQ(boxes[i].box.defaultButton, defaultButton);
    EXPECT_EQ(boxes[i].box.owner, host.mainWindow);
  }
  // The presets on codes 29 and 58 do not disturb the zero here, because clipCount() visits panel
  // keys only.
  void expectCleared() {
    EXPECT_EQ(clipCount(), 0);
    EXPECT_EQ(host.fileName, "");
    EXPECT_EQ(keymap().currentBank, 0);
    EXPECT_FALSE(keymap().dirty);
    for (bool used : keymap().bankUsed) EXPECT_FALSE(used);
  }
  // Holds only right after editSome(). Bank 3 matters as much as the flag: a successful write goes
  // back to bank 0, so it tells a refused command from a completed one.
  void expectUntouched() {
    EXPECT_EQ(clipCount(), 4);
    EXPECT_EQ(host.fileName, "old.kmp");
    EXPECT_EQ(keymap().currentBank, 3);
    EXPECT_TRUE(keymap().dirty);
  }
};

TEST_F(FileCommandsTest, DialogSetUpsFillTheWholeRecord) {
  struct Case {
    // A pointer to member lets one loop run all three set-ups on the same record.
    int (FileCommands::*setUp)();
    std::vector<std::pair<std::string, std::string>> filters;
    std::string title, extension;
    uint32_t maxFile, maxFileTitle, flags;
  };
  const std::vector<Case> cases = {
      {&FileCommands::setupOpenKeymapDialog, {{"Keymap File (*.kmp)", "*.kmp;"}}, "キーマップを開く...", "mpg", 260, 512,
       platform::FILE_DIALOG_FILE_MUST_EXIST},
      // Every video and still picture can be prepared, so they come first;
      // the AVI entry stays, and anything else can be tried.
      {&FileCommands::setupOpenClipsDialog,
       {{"ビデオと静止画", "*.avi;*.mp4;*.m4v;*.mov;*.3gp;*.mkv;*.webm;*.mpg;*.mpeg;*.vob;*.ts;*.mts;*.m2ts;*.ogv;*.wmv;*.flv;"
                           "*.h264;*.264;*.hevc;*.gif;*.png;*.apng;*.jpg;*.jpeg;*.webp;*.bmp"},
        {"AVI files (*.AVI)", "*.AVI"},
        {"すべてのファイル (*)", "*"}},
       "ムービーファイル(.AVI)を開く...", "mpg",
       3000, 500,
       platform::FILE_DIALOG_EXPLORER | platform::FILE_DIALOG_FILE_MUST_EXIST |
           platform::FILE_DIALOG_ALLOW_MULTI_SELECT},
      {&FileCommands::setupSaveKeymapDialog, {{"Keymap File (*.kmp)", "*.kmp;"}}, "キーマップを保存...", "kmp", 260, 512, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The record is planted with stale flags and a stray filter, so a set-up that only adds to it
    // fails. The save row shows this best: it expects flags of exactly 0.
    files().dialog.flags = 0xFFFF;
    files().dialog.filters.push_back({"left over", "*.*"});
    EXPECT_EQ((files().*c.setUp)(), 1);
    const platform::FileDialogRecord& d = files().dialog;
    std::vector<std::pair<std::string, std::string>> filters;
    // Turned into pairs so that the whole list, order included, is compared at once.
    for (const platform::FileFilter& f : d.filters) filters.emplace_back(f.description, f.pattern);
    EXPECT_EQ(filters, c.filters);
    EXPECT_EQ(d.title, c.title);
    EXPECT_EQ(d.defaultExtension, c.extension);
    EXPECT_EQ(d.maxFile, c.maxFile);
    EXPECT_EQ(d.maxFileTitle, c.maxFileTitle);
    EXPECT_EQ(d.flags, c.flags);
    EXPECT_EQ(d.owner, host.mainWindow);
  }
}

TEST_F(FileCommandsTest, NewOnAnUneditedKeymapAsksNothingAndClears) {
  editSome();
  // Only the flag is taken back; the clips, the name and bank 3 remain, so there is still
  // something to clear.
  keymap().dirty = false;
  EXPECT_EQ(files().newKeymap(), 1);
  expectCleared();
  // shown holds boxes and dialogs alike, so this rules out both.
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_GE(hooks.fullRepaints, 1);
  // Presets stay.
  for (int bank = 0; bank < BANK_COUNT; ++bank) EXPECT_TRUE(keymap().slots[bank][29] && keymap().slots[bank][58]);
}

TEST_F(FileCommandsTest, NewOnAnEditedKeymapFollowsTheAnswer) {
  // Cancel: nothing changes.
  editSome();
  dialogs.answerBox(MESSAGE_CANCEL);
  EXPECT_EQ(files().newKeymap(), 0);
  expectUntouched();
  expectBox(0, EDITED_TEXT, "保存確認", platform::MessageButtons::YesNoCancel, 0);

  // No: cleared without saving.
  dialogs.answerBox(MESSAGE_NO);
  // The cancelled call left the keymap edited, so the question comes up again without another
  // editSome().
  EXPECT_EQ(files().newKeymap(), 1);
  expectCleared();
  EXPECT_TRUE(dialogs.dialogsShown().empty());

  // Yes, then the save dialog cancelled: cleared all the same.
  editSome();
  dialogs.answerBox(MESSAGE_YES);
  dialogs.cancelDialog();
  // A cancelled save does not stop this command, whereas confirmExit() returns 0 for the same two
  // answers.
  EXPECT_EQ(files().newKeymap(), 1);
  expectCleared();

  // Yes, saved: the file holds the keymap from before, which is then cleared.
  editSome();
  dialogs.answerBox(MESSAGE_YES);
  dialogs.chooseFile(path("saved.kmp"));
  EXPECT_EQ(files().newKeymap(), 1);
  expectCleared();
  // Reading into the emptied keymap shows that the file was written before the clearing: written
  // afterwards, it would hold no clips.
  ASSERT_EQ(files().readKeymapFile(path("saved.kmp")), 1);
  EXPECT_EQ(clipCount(), 4);
  EXPECT_EQ(clipAt(3, 16), "/d.avi");
}

TEST_F(FileCommandsTest, OpenOnAnEditedKeymapAnsweredCancelDoesNothing) {
  editSome();
  dialogs.answerBox(MESSAGE_CANCEL);
  EXPECT_EQ(files().openKeymap(), 0);
  expectUntouched();
  EXPECT_TRUE(dialogs.dialogsShown().empty());
}

TEST_F(FileCommandsTest, OpenCancelledOnAnUneditedKeymapChangesNothing) {
  editSome();
  keymap().dirty = false;
  dialogs.cancelDialog();
  // With no edits to ask about, the dialog comes first and nothing is emptied before it. An edited
  // keymap answered No is emptied before the dialog, so cancelling there loses the clips.
  EXPECT_EQ(files().openKeymap(), 0);
  EXPECT_EQ(clipCount(), 4);
  EXPECT_EQ(host.fileName, "old.kmp");
  ASSERT_EQ(dialogs.dialogsShown().size(), 1u);
  EXPECT_EQ(dialogs.dialogsShown()[0].kind, platform::memory::ScriptedDialogs::Kind::OPEN_DIALOG);
  EXPECT_EQ(dialogs.dialogsShown()[0].dialog.title, "キーマップを開く...");
  // The current name old.kmp is not proposed for opening.
  EXPECT_EQ(dialogs.dialogsShown()[0].proposedPath, "");
}

TEST_F(FileCommandsTest, OpenReplacesTheKeymapWithTheFile) {
  keymap().assignClip(20, "/from-file.avi");
  ASSERT_EQ(files().writeKeymapFile(path("set.kmp")), 1);

  // Edited: asked first (No), emptied, then the dialog.
  editSome();
  dialogs.answerBox(MESSAGE_NO);
  dialogs.chooseFile(path("set.kmp"));
  EXPECT_EQ(files().openKeymap(), 1);
  EXPECT_EQ(clipAt(0, 20), "/from-file.avi");
  // One clip, not five: the four from editSome() went before the file was read.
  EXPECT_EQ(clipCount(), 1);
  EXPECT_EQ(host.fileName, "set.kmp");
  EXPECT_FALSE(keymap().dirty);
  EXPECT_EQ(keymap().currentBank, 0);
  EXPECT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].kind, platform::memory::ScriptedDialogs::Kind::MESSAGE_BOX);

  // Edited, the dialog then cancelled: the keymap stays empty.
  editSome();
  dialogs.answerBox(MESSAGE_NO);
  dialogs.cancelDialog();
  EXPECT_EQ(files().openKeymap(), 0);
  expectCleared();
}

TEST_F(FileCommandsTest, OpenOfAnUnreadableOrForeignFile) {
  // Cannot be read: 0, the keymap emptied and without a name.
  editSome();
  keymap().dirty = false;
  dialogs.chooseFile(path("missing.kmp"));
  EXPECT_EQ(files().openKeymap(), 0);
  // readKeymapFile() alone keeps the clips when a file is missing; they are gone here because
  // openKeymap() empties the keymap first.
  expectCleared();

  // Wrong magic: counts as read; the name is taken, the keymap empty.
  editSome();
  keymap().dirty = false;
  // Twelve bytes, longer than the 10-byte magic, so the content and not the length makes it
  // foreign.
  writeBytes(path("notes.kmp"), {'n', 'o', 't', 'e', 's', ' ', 'o', 'n', 'l', 'y', '!', '!'});
  dialogs.chooseFile(path("notes.kmp"));
  EXPECT_EQ(files().openKeymap(), 1);
  EXPECT_EQ(clipCount(), 0);
  EXPECT_EQ(host.fileName, "notes.kmp");
}

TEST_F(FileCommandsTest, SaveToANewName) {
  editSome();
  // Starts the count after the set-up, so only requests made while saving are seen.
  hooks.fullRepaints = 0;
  dialogs.chooseFile(path("new.kmp"));
  EXPECT_EQ(files().saveKeymap(), 1);
  EXPECT_EQ(host.fileName, "new.kmp");
  EXPECT_FALSE(keymap().dirty);
  EXPECT_EQ(keymap().currentBank, 0);
  EXPECT_GE(hooks.fullRepaints, 1);
  ASSERT_EQ(dialogs.dialogsShown().size(), 1u);
  EXPECT_EQ(dialogs.dialogsShown()[0].kind, platform::memory::ScriptedDialogs::Kind::SAVE_DIALOG);
  EXPECT_EQ(dialogs.dialogsShown()[0].dialog.title, "キーマップを保存...");
  EXPECT_EQ(dialogs.dialogsShown()[0].proposedPath, "");
  EXPECT_TRUE(dialogs.boxesShown().empty());
  // 10 bytes of magic, 12 banks of 2 bytes, and 4 entries of a 9-byte head plus a 6-character path
  // with its NUL: 98 bytes.
  EXPECT_EQ(readBytes(path("new.kmp")).size(), 10u + 24 + 4 * (9 + 7));

  editSome();
  dialogs.cancelDialog();
  EXPECT_EQ(files().saveKeymap(), 0);
  expectUntouched();
}

TEST_F(FileCommandsTest, SaveOntoAnExistingNameFollowsTheOverwriteAnswer) {
  const std::vector<uint8_t> old = {'o', 'l', 'd'};

  // Cancel: nothing written.
  writeBytes(path("old.kmp"), old);
  editSome();
  dialogs.chooseFile(path("old.kmp"));
  dialogs.answerBox(MESSAGE_CANCEL);
  EXPECT_EQ(files().saveKeymap(), 0);
  // Button 1 is the default here, while the question about unsaved edits has 0.
  expectBox(0, OVERWRITE_TEXT, "上書き確認", platform::MessageButtons::YesNoCancel, 1);
  EXPECT_EQ(readBytes(path("old.kmp")), old);
  EXPECT_TRUE(keymap().dirty);

  // No, then a new name: the new file is written, the old one untouched.
  editSome();
  dialogs.chooseFile(path("old.kmp"));
  dialogs.answerBox(MESSAGE_NO);
  dialogs.chooseFile(path("other.kmp"));
  EXPECT_EQ(files().saveKeymap(), 1);
  EXPECT_EQ(readBytes(path("old.kmp")), old);
  EXPECT_EQ(host.fileName, "other.kmp");
  EXPECT_FALSE(keymap().dirty);
  const auto shownDialogs = dialogs.dialogsShown();
  // The record runs through the whole test: one dialog from the Cancel round and two from this
  // one, so index 2 is the dialog that came after No.
  ASSERT_EQ(shownDialogs.size(), 3u);
  EXPECT_EQ(shownDialogs[2].kind, platform::memory::ScriptedDialogs::Kind::SAVE_DIALOG);
  EXPECT_EQ(shownDialogs[2].proposedPath, path("old.kmp"));  // it proposes the name just chosen

  // No, then the dialog cancelled.
  editSome();
  dialogs.chooseFile(path("old.kmp"));
  dialogs.answerBox(MESSAGE_NO);
  dialogs.cancelDialog();
  EXPECT_EQ(files().saveKeymap(), 0);
  expectUntouched();

  // No, then the same name again: asked again.
  dialogs.chooseFile(path("old.kmp"));
  dialogs.answerBox(MESSAGE_NO);
  dialogs.chooseFile(path("old.kmp"));
  dialogs.answerBox(MESSAGE_CANCEL);
  // The four answers are used in turn, dialog, box, dialog, box, so No leads back to the dialog as
  // often as it is given.
  EXPECT_EQ(files().saveKeymap(), 0);

  // Yes: the old file is replaced.
  dialogs.chooseFile(path("old.kmp"));
  dialogs.answerBox(MESSAGE_YES);
  EXPECT_EQ(files().saveKeymap(), 1);
  EXPECT_EQ(host.fileName, "old.kmp");
  EXPECT_FALSE(keymap().dirty);
  // An empty keymap without presets, so the four clips counted below can only come from the file.
  host.map = std::make_unique<Keymap>();
  ASSERT_EQ(files().readKeymapFile(path("old.kmp")), 1);
  EXPECT_EQ(clipCount(), 4);
  // A temporary file left behind by the replacement would make this 3.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);  // old.kmp, other.kmp
}

// One box comes up although nothing exists at that path. After Yes the failure shows no second
// box; only the returned 0 and the kept edits tell of it.
TEST_F(FileCommandsTest, SaveWhereNoFileCanBeCreatedGivesUpSilentlyAfterYes) {
  editSome();
  dialogs.chooseFile(path("no-such-folder/x.kmp"));
  dialogs.answerBox(MESSAGE_YES);
  EXPECT_EQ(files().saveKeymap(), 0);
  EXPECT_EQ(dialogs.boxesShown().size(), 1u);
  expectUntouched();
}

TEST_F(FileCommandsTest, ExitAsksOnlyForAnEditedKeymap) {
  EXPECT_EQ(files().confirmExit(), 1);
  EXPECT_TRUE(dialogs.shown.empty());

  editSome();
  struct Case {
    int answer;
    bool saveChosen;  // Yes: the save dialog confirms a name (or is cancelled)
    int expected;
  };
  const std::vector<Case> cases = {
      {MESSAGE_CANCEL, false, 0}, {MESSAGE_NO, false, 1}, {MESSAGE_YES, false, 0}, {MESSAGE_YES, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Set for each row, since a row that saves clears it and the next would then not be asked.
    keymap().dirty = true;
    // Emptied so that index 0 below is this row's box and not the first row's.
    dialogs.shown.clear();
    dialogs.answerBox(c.answer);
    if (c.answer == MESSAGE_YES) {
      // No exit.kmp exists yet, so no overwrite question follows and one dialog answer is enough.
      if (c.saveChosen) dialogs.chooseFile(path("exit.kmp"));
      else dialogs.cancelDialog();
    }
    EXPECT_EQ(files().confirmExit(), c.expected);
    expectBox(0, EDITED_TEXT, "終了...", platform::MessageButtons::YesNoCancel, 0);
  }
  EXPECT_TRUE(std::filesystem::exists(path("exit.kmp")));
  // Relies on the row that saves being the last one.
  EXPECT_FALSE(keymap().dirty);
}

}  // namespace
