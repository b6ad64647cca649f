#include <string>
#include <vector>

#include <sys/stat.h>

#include "files_fixture.h"
#include "pipe_watchdog.h"
#include "platform/message_box.h"

namespace {

const std::string CLIP_ERROR_TEXT = "色数、サイズ、またはファイル名が違います。\n";

class ClipCommandsTest : public FilesTest {
 protected:
  void expectClipErrors(const std::vector<std::string>& paths) {
    const auto boxes = dialogs.boxesShown();
    ASSERT_EQ(boxes.size(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
      EXPECT_EQ(boxes[i].box.text, CLIP_ERROR_TEXT + paths[i]);
      EXPECT_EQ(boxes[i].box.caption, "オープンエラー");
      EXPECT_EQ(boxes[i].box.buttons, platform::MessageButtons::Ok);
      EXPECT_EQ(boxes[i].box.icon, platform::MessageIcon::Warning);
    }
  }
};

TEST_F(ClipCommandsTest, OpenAviPlacesTheGoodClipsAndNamesTheRejectedOne) {
  const std::string first = addClip("first.avi");
  const std::string large = addClip("large.avi", 640, 480);
  const std::string third = addClip("third.avi");
  keymap().currentBank = 4;
  dialogs.chooseFiles(dir, {"first.avi", "large.avi", "third.avi"});
  dialogs.answerBox(platform::MESSAGE_OK);

  EXPECT_EQ(files().openClips(), 1);
  EXPECT_EQ(clipAt(0, 2), first);
  EXPECT_EQ(clipAt(0, 3), third);
  EXPECT_EQ(clipCount(), 2);
  expectClipErrors({large});
  EXPECT_TRUE(keymap().dirty);
  EXPECT_EQ(keymap().currentBank, 4);
  EXPECT_EQ(dialogs.dialogsShown()[0].dialog.title, "ムービーファイル(.AVI)を開く...");
}

TEST_F(ClipCommandsTest, OpenAviWithOneFileOrAFolderEndingInASlash) {
  const std::string one = addClip("one.avi");
  dialogs.chooseFile(one);
  EXPECT_EQ(files().openClips(), 1);
  EXPECT_EQ(clipAt(0, 2), one);

  // The joined path keeps both slashes and is used as it is.
  const std::string doubled = addClip("/two.avi");
  ASSERT_EQ(doubled, dir + "//two.avi");
  dialogs.chooseFiles(dir + "/", {"two.avi"});
  EXPECT_EQ(files().openClips(), 1);
  EXPECT_EQ(clipAt(0, 3), doubled);
}

TEST_F(ClipCommandsTest, OpenAviCancelledChangesNothingAndAllRejectedStillMarksEdited) {
  dialogs.cancelDialog();
  EXPECT_EQ(files().openClips(), 0);
  EXPECT_FALSE(keymap().dirty);

  dialogs.chooseFiles(dir, {"missing.avi", "also-missing.avi"});
  dialogs.answerBox(platform::MESSAGE_OK);
  dialogs.answerBox(platform::MESSAGE_OK);
  EXPECT_EQ(files().openClips(), 1);
  EXPECT_EQ(clipCount(), 0);
  expectClipErrors({path("missing.avi"), path("also-missing.avi")});
  EXPECT_TRUE(keymap().dirty);
}

// The box names a path on the line after its text, with a line break or a
// control byte in the name escaped, not acted on.
TEST_F(ClipCommandsTest, ARejectedPathShowsOnOneLine) {
  dialogs.chooseFiles(dir, {"two\nlines\x1b[2J.avi"});
  dialogs.answerBox(platform::MESSAGE_OK);
  EXPECT_EQ(files().openClips(), 1);
  expectClipErrors({path("two\\nlines\\x1b[2J.avi")});
}

TEST_F(ClipCommandsTest, DroppedKeymapFirstIsReadAndTheRestIgnored) {
  keymap().assignClip(2, "/in-file.avi");
  keymap().assignClip(30, "/in-file-too.avi");
  ASSERT_EQ(files().writeKeymapFile(path("drop.kmp")), 1);
  host.map = std::make_unique<Keymap>();
  keymap().hooks = &hooks;
  // An edited keymap: no prompt, the file's keys replace, the others stay.
  keymap().assignClip(2, "/mine.avi");
  keymap().assignClip(3, "/mine-too.avi");
  keymap().dirty = true;
  host.fileName = "before.kmp";
  const std::string clip = addClip("clip.avi");

  EXPECT_EQ(files().dropFiles({path("drop.kmp"), clip}), 1);
  EXPECT_EQ(clipAt(0, 2), "/in-file.avi");
  EXPECT_EQ(clipAt(0, 30), "/in-file-too.avi");
  EXPECT_EQ(clipAt(0, 3), "/mine-too.avi");
  EXPECT_EQ(clipCount(), 3);
  EXPECT_EQ(host.fileName, "drop.kmp");
  EXPECT_TRUE(keymap().dirty);
  EXPECT_EQ(clips.openCount(clip), 0);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(hooks.thumbnailBuilds, 3);  // rebuilt for every clip

  // An unedited keymap stays unedited.
  keymap().dirty = false;
  EXPECT_EQ(files().dropFiles({path("drop.kmp")}), 1);
  EXPECT_FALSE(keymap().dirty);
}

TEST_F(ClipCommandsTest, DroppedKeymapThatCannotBeReadChangesNothing) {
  keymap().assignClip(2, "/mine.avi");
  host.fileName = "before.kmp";
  EXPECT_EQ(files().dropFiles({path("gone.kmp"), addClip("clip.avi")}), 0);
  EXPECT_EQ(clipCount(), 1);
  EXPECT_EQ(host.fileName, "before.kmp");
  EXPECT_FALSE(keymap().dirty);
}

TEST_F(ClipCommandsTest, KeymapNotFirstOrInCapitalsIsTakenForAClip) {
  keymap().assignClip(30, "/in-file.avi");
  ASSERT_EQ(files().writeKeymapFile(path("drop.kmp")), 1);
  ASSERT_EQ(files().writeKeymapFile(path("DROP.KMP")), 1);
  host.map = std::make_unique<Keymap>();
  const std::string clip = addClip("clip.avi");

  dialogs.answerBox(platform::MESSAGE_OK);
  EXPECT_EQ(files().dropFiles({clip, path("drop.kmp")}), 1);
  EXPECT_EQ(clipAt(0, 2), clip);
  EXPECT_EQ(clipAt(0, 30), "");
  EXPECT_TRUE(keymap().dirty);

  dialogs.answerBox(platform::MESSAGE_OK);
  EXPECT_EQ(files().dropFiles({path("DROP.KMP")}), 1);
  expectClipErrors({path("drop.kmp"), path("DROP.KMP")});
  EXPECT_EQ(host.fileName, "");
}

// A pipe or a device dropped (or a pipe named like a keymap) is refused at
// once: the open-error box says what it is, nothing is offered for
// preparing, and the clips beside it are placed.
TEST_F(ClipCommandsTest, DroppedPipesAndDevicesAreRefusedSayingWhatTheyAre) {
  const std::string pipe = path("pipe.avi"), pipeKeymap = path("pipe.kmp");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(pipeKeymap.c_str(), 0600), 0);
  const std::string clip = addClip("clip.avi");
  dialogs.answerBox(platform::MESSAGE_OK);
  dialogs.answerBox(platform::MESSAGE_OK);
  int dropped = -1, keymapDropped = -1;
  ASSERT_TRUE(finishesPromptly(
      [&] {
        dropped = files().dropFiles({pipe, "/dev/null", clip});
        keymapDropped = files().dropFiles({pipeKeymap});
      },
      {pipe, pipeKeymap}));
  EXPECT_EQ(dropped, 1);
  EXPECT_EQ(clipAt(0, 2), clip);
  EXPECT_EQ(clipCount(), 1);
  const auto boxes = dialogs.boxesShown();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].box.text, "通常のファイルではありません: 名前付きパイプ\n" + pipe);
  EXPECT_EQ(boxes[1].box.text, "通常のファイルではありません: キャラクタデバイス\n/dev/null");
  for (const auto& shown : boxes) {
    EXPECT_EQ(shown.box.caption, "オープンエラー");
    EXPECT_EQ(shown.box.icon, platform::MessageIcon::Warning);
  }
  // A keymap that cannot be read ends the drop without a word, as any other.
  EXPECT_EQ(keymapDropped, 0);
}

TEST_F(ClipCommandsTest, FiveHundredDroppedClipsFillThe480Keys) {
  std::vector<std::string> paths;
  for (int i = 0; i < 500; ++i) paths.push_back(addClip("clip" + std::to_string(i) + ".avi"));
  EXPECT_EQ(files().dropFiles(paths), 1);
  EXPECT_EQ(clipCount(), 480);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(clips.openCount(paths[i]), i < 480 ? 1 : 0) << i;
  EXPECT_EQ(clipAt(0, 2), paths[0]);
  EXPECT_EQ(clipAt(11, 53), paths[479]);
  EXPECT_TRUE(keymap().dirty);
  EXPECT_TRUE(dialogs.shown.empty());

  // With every key taken a good clip is quietly not placed.
  EXPECT_EQ(files().dropFiles({paths[480]}), 1);
  EXPECT_EQ(clipCount(), 480);
  EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
