// The recent keymaps: what opens and saves put on the list, its order and
// cap, and a recent keymap opened again or found gone.
#include <string>
#include <vector>

#include <sys/stat.h>

#include "files/keymap_file.h"
#include "files/recent_keymaps.h"
#include "files_fixture.h"
#include "perform/dik_codes.h"
#include "platform/message_box.h"
#include "support/memory_settings.h"

namespace {

using Paths = std::vector<std::string>;

// Runs the file commands with settings held in memory, so the list can be inspected, cleared or
// filled by hand through settings.values.
class RecentKeymapsTest : public FilesTest {
 protected:
  // A keymap file with one clip on the Q key.
  std::string writeKeymap(const std::string& name) {
    // A separate keymap, so the one being edited in the fixture stays untouched. The clip is named
    // after the file, which lets a test tell which keymap was loaded: show.kmp holds
    // "/clips/show.kmp.avi".
    Keymap other;
    other.assignClip(DIK_Q, "/clips/" + name + ".avi");
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
    // void.
    EXPECT_EQ(saveNewKeymapFile(other, path(name)), KeymapWrite::WRITTEN);
    return path(name);
  }

  // Declared before the services that point to it, so it is destroyed after them.
  platform::memory::MemorySettings settings;
  platform::ScopedServices remembered{platform::servicesWith({.settings = &settings})};
};

TEST_F(RecentKeymapsTest, NewestFirstEachOnceAndTheEighthIsTheLast) {
  struct Case {
    const char* name;
    Paths remembered;
    Paths listed;
  };
  const Case cases[] = {
      {"one", {"/a.kmp"}, {"/a.kmp"}},
      {"newest first", {"/a.kmp", "/b.kmp", "/c.kmp"}, {"/c.kmp", "/b.kmp", "/a.kmp"}},
      {"again goes to the front", {"/a.kmp", "/b.kmp", "/a.kmp"}, {"/a.kmp", "/b.kmp"}},
      {"nine keep the newest eight",
       {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9"},
       {"/9", "/8", "/7", "/6", "/5", "/4", "/3", "/2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty list. The last case is not cleared away: its eight paths are
    // what the forgetting below works on.
    settings.values.clear();
    for (const std::string& path : c.remembered) rememberRecentKeymap(path);
    EXPECT_EQ(recentKeymaps(), c.listed);
  }
  forgetRecentKeymap("/5");
  // The gap closes up and the order stays. "/1", pushed out by the ninth path, does not come back
  // now that there is room.
  EXPECT_EQ(recentKeymaps(), (Paths{"/9", "/8", "/7", "/6", "/4", "/3", "/2"}));
  // What a hand-edited file holds: gaps and repeats are passed over.
  settings.values = {{"recent/keymap1", "/x"}, {"recent/keymap3", "/y"}, {"recent/keymap4", "/x"}};
  // Number 2 is missing and number 4 repeats number 1, so four slots give two paths, the repeat
  // keeping its first place.
  EXPECT_EQ(recentKeymaps(), (Paths{"/x", "/y"}));

  // A copy of the current services with only the settings taken out. Without settings, remembering
  // must do nothing harmful and the list reads as empty.
  platform::Services without = platform::services();
  without.settings = nullptr;
  const platform::ScopedServices forgetting(without);
  rememberRecentKeymap("/z");
  EXPECT_TRUE(recentKeymaps().empty());
}

TEST_F(RecentKeymapsTest, OpenADroppedKeymapAndSaveEachPutTheirFileFirst) {
  const std::string opened = writeKeymap("opened.kmp");
  const std::string dropped = writeKeymap("dropped.kmp");
  dialogs.chooseFile(opened);
  ASSERT_EQ(files().openKeymap(), 1);
  ASSERT_EQ(files().dropFiles({dropped}), 1);
  dialogs.chooseFile(path("saved.kmp"));
  ASSERT_EQ(files().saveKeymap(), 1);
  // Newest first, so the reverse of the order in which the three commands ran.
  EXPECT_EQ(recentKeymaps(), (Paths{path("saved.kmp"), dropped, opened}));
  // A file that could not be read is not put on the list.
  dialogs.chooseFile(path("missing.kmp"));
  files().openKeymap();
  EXPECT_EQ(recentKeymaps().size(), 3u);
}

TEST_F(RecentKeymapsTest, ARecentKeymapOpensAsOpenDoesWithTheSavePromptFirst) {
  const std::string show = writeKeymap("show.kmp");
  keymap().assignClip(DIK_A, "/clips/edited.avi");
  keymap().dirty = true;
  // Answers are queued before the command that asks for them. No means the edited keymap is given
  // up and the opening goes on.
  dialogs.answerBox(platform::MESSAGE_NO);
  EXPECT_EQ(files().openKeymapPath(show), 1);
  ASSERT_EQ(dialogs.boxesShown().size(), 1u);
  EXPECT_EQ(dialogs.boxesShown()[0].box.caption, "保存確認");
  EXPECT_EQ(clipAt(0, DIK_Q), "/clips/show.kmp.avi");
  // The clip on A is gone: opening replaces the whole keymap and does not merge into it.
  EXPECT_EQ(clipAt(0, DIK_A), "");
  EXPECT_FALSE(keymap().dirty);
  EXPECT_EQ(host.fileName, "show.kmp");
  EXPECT_EQ(recentKeymaps(), Paths{show});
}

TEST_F(RecentKeymapsTest, AGoneOneIsTakenOffTheListWithANoteAndNothingElseChanges) {
  const std::string kept = writeKeymap("kept.kmp");
  const std::string gone = path("gone.kmp");
  const std::string folder = path("folder.kmp");
  // A folder under a keymap's name: the path exists, so a check for existence alone would let it
  // through.
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  // Put on the list directly, since opening these two paths would fail and so never list them.
  for (const std::string& p : {kept, gone, folder}) rememberRecentKeymap(p);
  keymap().assignClip(DIK_A, "/clips/edited.avi");
  keymap().dirty = true;
  host.fileName = "before.kmp";

  dialogs.answerBox(platform::MESSAGE_OK);
  EXPECT_EQ(files().openKeymapPath(gone), 0);
  dialogs.answerBox(platform::MESSAGE_OK);
  EXPECT_EQ(files().openKeymapPath(folder), 0);

  const auto boxes = dialogs.boxesShown();
  // One note for each failed opening. A save prompt would have made a third box, as the keymap is
  // dirty.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].box.text, "キーマップが見つかりません:\n" + gone);
  EXPECT_EQ(boxes[0].box.caption, "オープンエラー");
  EXPECT_EQ(boxes[0].box.buttons, platform::MessageButtons::Ok);
  EXPECT_EQ(boxes[1].box.text, "キーマップが見つかりません:\n" + folder + "\n通常のファイルではありません: フォルダ");
  // Both failed paths are off the list, the folder as well as the missing file.
  EXPECT_EQ(recentKeymaps(), Paths{kept});
  // No save prompt came, and the edited keymap stays.
  EXPECT_EQ(clipAt(0, DIK_A), "/clips/edited.avi");
  EXPECT_TRUE(keymap().dirty);
  EXPECT_EQ(host.fileName, "before.kmp");
}

}  // namespace
