#include <string>
#include <vector>

#include <sys/stat.h>

#include "files_fixture.h"
#include "pipe_watchdog.h"
#include "platform/message_box.h"

namespace {

const std::string CLIP_ERROR_TEXT = "色数、サイズ、またはファイル名が違います。\n";

const std::string MISSING = "ファイルが見つかりません";

class ClipCommandsTest : public FilesTest {
 protected:
  // One box for all the refusals of the last drop or selection (the
  // boxCount-th box shown): each path with its reason below it.
  void expectRefusals(const std::vector<std::pair<std::string, std::string>>& refusals, size_t boxCount = 1) {
    const auto boxes = dialogs.boxesShown();
    ASSERT_EQ(boxes.size(), boxCount);
    std::string text = CLIP_ERROR_TEXT;
    for (size_t i = 0; i < refusals.size(); ++i)
      text += (i ? "\n" : "") + refusals[i].first + "\n" + refusals[i].second;
    const platform::MessageBoxRequest& box = boxes.back().box;
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.caption, "オープンエラー");
    EXPECT_EQ(box.buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(box.icon, platform::MessageIcon::Warning);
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
  expectRefusals({{large, "640×480、24ビットです (クリップは320×240、24ビット)"}});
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

// Nothing placed is nothing edited: no save prompt at exit for it.
TEST_F(ClipCommandsTest, OpenAviCancelledOrAllRefusedLeavesTheKeymapUnedited) {
  dialogs.cancelDialog();
  EXPECT_EQ(files().openClips(), 0);
  EXPECT_FALSE(keymap().dirty);

  dialogs.chooseFiles(dir, {"missing.avi", "also-missing.avi"});
  dialogs.answerBox(platform::MESSAGE_OK);
  EXPECT_EQ(files().openClips(), 1);
  EXPECT_EQ(clipCount(), 0);
  expectRefusals({{path("missing.avi"), MISSING}, {path("also-missing.avi"), MISSING}});
  EXPECT_FALSE(keymap().dirty);

  dialogs.answerBox(platform::MESSAGE_OK);
  EXPECT_EQ(files().dropFiles({path("gone.avi")}), 1);
  EXPECT_FALSE(keymap().dirty);
}

// The box names a path on the line after its text, with a line break or a
// control byte in the name escaped, not acted on.
TEST_F(ClipCommandsTest, ARejectedPathShowsOnOneLine) {
  dialogs.chooseFiles(dir, {"two\nlines\x1b[2J.avi"});
  dialogs.answerBox(platform::MESSAGE_OK);
  EXPECT_EQ(files().openClips(), 1);
  expectRefusals({{path("two\\nlines\\x1b[2J.avi"), MISSING}});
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

  const std::string notClip = "ビデオでも静止画でもありません";
  dialogs.answerBox(platform::MESSAGE_OK);
  EXPECT_EQ(files().dropFiles({clip, path("drop.kmp")}), 1);
  EXPECT_EQ(clipAt(0, 2), clip);
  EXPECT_EQ(clipAt(0, 30), "");
  EXPECT_TRUE(keymap().dirty);
  expectRefusals({{path("drop.kmp"), notClip}});

  dialogs.answerBox(platform::MESSAGE_OK);
  EXPECT_EQ(files().dropFiles({path("DROP.KMP")}), 1);
  expectRefusals({{path("DROP.KMP"), notClip}}, 2);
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
  expectRefusals({{pipe, "通常のファイルではありません: 名前付きパイプ"},
                  {"/dev/null", "通常のファイルではありません: キャラクタデバイス"}});
  // A keymap that cannot be read ends the drop without a word, as any other.
  EXPECT_EQ(keymapDropped, 0);
}

uint8_t key(int index) { return Keymap::keyCodeForIndex(index); }

// Notes whether each repaint, which shows the title, came with the keymap edited.
class TitleHooks : public CountingHooks {
 public:
  explicit TitleHooks(const Keymap& map) : map_(map) {}
  void requestRepaint(int, int, int, int) override { editedAtRepaint.push_back(map_.dirty); }
  std::vector<bool> editedAtRepaint;

 private:
  const Keymap& map_;
};

// Onto key 5 of the shown bank: the first file replaces what it held, the
// next fill the free keys after it in that bank (6 is taken, 9 and on too),
// a refused file takes no key, and the rest go where Open AVI puts them,
// from bank 0, not on the free keys before the one dropped on.
TEST_F(ClipCommandsTest, ADropOntoAKeyReplacesItAndFillsTheFreeKeysAfterIt) {
  keymap().currentBank = 3;
  keymap().assignClip(key(5), "/old.avi");
  keymap().assignClip(key(6), "/kept.avi");
  for (int index = 9; index < KEYS_PER_BANK; ++index) keymap().assignClip(key(index), "/full.avi");
  std::vector<std::string> dropped;
  for (const char* name : {"a.avi", "b.avi", "c.avi", "d.avi"}) dropped.push_back(addClip(name));
  dropped.insert(dropped.begin() + 2, path("gone.avi"));
  dialogs.answerBox(platform::MESSAGE_OK);
  TitleHooks title(keymap());
  keymap().hooks = &title;

  EXPECT_EQ(files().dropFiles(dropped, 5), 1);
  ASSERT_FALSE(title.editedAtRepaint.empty());
  EXPECT_EQ(title.editedAtRepaint.front(), true);
  EXPECT_EQ(clipAt(3, key(5)), dropped[0]);
  EXPECT_EQ(clipAt(3, key(6)), "/kept.avi");
  EXPECT_EQ(clipAt(3, key(7)), dropped[1]);
  EXPECT_EQ(clipAt(3, key(8)), dropped[3]);
  EXPECT_EQ(clipAt(0, key(0)), dropped[4]);
  EXPECT_EQ(clipAt(3, key(4)), "");
  EXPECT_EQ(clipCount(), 36);
  EXPECT_EQ(keymap().currentBank, 3);
  EXPECT_TRUE(keymap().dirty);
  expectRefusals({{path("gone.avi"), MISSING}});

  // Without a key, or off the key grid, the drop places as Open AVI does.
  const std::string loose = addClip("loose.avi");
  EXPECT_EQ(files().dropFiles({loose}), 1);
  EXPECT_EQ(clipAt(0, key(1)), loose);
}

// Each reason on the line below its path, all in one box.
TEST_F(ClipCommandsTest, EveryRefusalOfOneDropIsListedWithItsReasonInOneBox) {
  const std::string pipe = path("pipe.mp4");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  writeBytes(path("notes.txt"), {1, 2, 3});
  writeBytes(path("broken.avi"), {1, 2, 3});
  writeBytes(path("blank.avi"), {1, 2, 3});
  platform::StreamInfo info;
  info.dwScale = 1;
  info.dwRate = 25;
  info.dwLength = 1;
  clips.addClip(path("blank.avi"), info, [](uint32_t) { return std::vector<uint8_t>{}; });
  clips.addClip(path("deep.avi"), info, std::vector<std::vector<uint8_t>>{platform::memory::packBitmap(320, 240, 16)});
  const std::vector<std::pair<std::string, std::string>> refusals = {
      {path("gone.mp4"), MISSING},
      {pipe, "通常のファイルではありません: 名前付きパイプ"},
      {path("notes.txt"), "ビデオでも静止画でもありません"},
      {path("broken.avi"), "壊れているか、開けない形式です"},
      {path("blank.avi"), "最初の画像を読み込めません (壊れています)"},
      {path("deep.avi"), "320×240、16ビットです (クリップは320×240、24ビット)"},
  };
  std::vector<std::string> dropped;
  for (const auto& refusal : refusals) dropped.push_back(refusal.first);
  const std::string good = addClip("good.avi");
  dropped.insert(dropped.begin() + 3, good);
  dialogs.answerBox(platform::MESSAGE_OK);
  ASSERT_TRUE(finishesPromptly([&] { files().dropFiles(dropped); }, {pipe}));
  EXPECT_EQ(clipAt(0, key(0)), good);
  expectRefusals(refusals);

  // A long list names the first ten and counts the rest.
  std::vector<std::string> gone;
  for (int i = 0; i < 13; ++i) gone.push_back(path("gone" + std::to_string(i) + ".avi"));
  dialogs.answerBox(platform::MESSAGE_OK);
  files().dropFiles(gone);
  const std::string text = dialogs.boxesShown().back().box.text;
  EXPECT_NE(text.find(gone[9] + "\n" + MISSING + "\n…ほか3件"), std::string::npos) << text;
  EXPECT_EQ(text.find(gone[10]), std::string::npos);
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
