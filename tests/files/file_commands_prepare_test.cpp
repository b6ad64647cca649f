// Open AVI and drops with videos that need preparing: the one question, the
// copies made behind the progress dialog and placed in order, Skip, Cancel.
#include <filesystem>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "platform/clip_preparer.h"
#include "platform/message_box.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "support/memory_clip_preparer.h"
#include "support/memory_settings.h"

namespace {

constexpr int PREPARE = 0;
constexpr int SKIP = 1;

class PrepareCommandsTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    files().preparedClipsFolder = path("prepared");
  }
  // A clip of another size, with a file on disk for the copy's name.
  std::string addVideo(const std::string& name) {
    const std::string video = addClip(name, 640, 480);
    writeBytes(video, {1, 2, 3});
    return video;
  }
  // A 320x240 clip the acceptance test takes, its pictures coded from others
  // (H.264 and the like) or each alone (MJPEG), with a file on disk.
  std::string addCodedClip(const std::string& name, bool interFrame) {
    platform::StreamInfo info;
    info.dwScale = 1;
    info.dwRate = 25;
    info.dwLength = 1;
    info.interFrame = interFrame;
    clips.addClip(path(name), info, std::vector<std::vector<uint8_t>>{platform::memory::packBitmap(320, 240, 24)});
    writeBytes(path(name), {4, 5, 6});
    return path(name);
  }
  std::vector<std::string> copies() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path("prepared"), error))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  platform::memory::MemoryClipPreparer preparer;
  platform::memory::MemorySettings settings;
  platform::ScopedServices prepareServices{platform::servicesWith({.clipPreparer = &preparer, .settings = &settings})};
};

TEST_F(PrepareCommandsTest, OneQuestionAfterTheWholeSelectionAndSkipPreparesNothing) {
  const std::string good = addClip("good.avi");
  std::vector<std::string> names{"good.avi", "missing.avi"};
  for (int i = 0; i < 7; ++i) names.push_back("v" + std::to_string(i) + ".mp4");
  for (size_t i = 2; i < names.size(); ++i) addVideo(names[i]);
  dialogs.chooseFiles(dir, names);
  dialogs.answerBox(platform::MESSAGE_OK);  // missing.avi: refused as before
  dialogs.answerQuestion(SKIP, 0);

  EXPECT_EQ(files().openClips(), 1);
  EXPECT_EQ(clipAt(0, 2), good);
  EXPECT_EQ(clipCount(), 1);
  EXPECT_TRUE(preparer.prepared().empty());
  ASSERT_EQ(dialogs.shown.size(), 3u);
  EXPECT_EQ(dialogs.shown[1].box.text,
            "色数、サイズ、またはファイル名が違います。\n" + path("missing.avi") + "\nファイルが見つかりません");
  const platform::QuestionRequest& q = dialogs.shown[2].question;
  EXPECT_EQ(dialogs.shown[2].kind, platform::memory::ScriptedDialogs::Kind::QUESTION);
  EXPECT_EQ(q.text,
            "7本のビデオが320×240のクリップではないため、変換が必要です:\n    v0.mp4\n    v1.mp4\n    v2.mp4\n    v3.mp4\n"
            "    v4.mp4\n    …ほか2本\n\n変換したコピーの保存先: " + path("prepared"));
  EXPECT_EQ(q.buttons, (std::vector<std::string>{"変換", "スキップ"}));
  EXPECT_EQ(q.choices.size(), 3u);
  EXPECT_EQ(q.choice, 0);  // fill until another is chosen
  EXPECT_TRUE(keymap().dirty);
  EXPECT_TRUE(copies().empty());
}

TEST_F(PrepareCommandsTest, PrepareMakesTheCopiesInOrderAndRemembersTheFit) {
  const std::string a = addVideo("a.mp4");
  const std::string good = addClip("good.avi");
  const std::string b = addVideo("b.mov");
  preparer.failWith(b, platform::PrepareStatus::DAMAGED, "damaged: no picture decodes");
  const std::string c = addVideo("c.mkv");
  dialogs.chooseFiles(dir, {"a.mp4", "good.avi", "b.mov", "c.mkv"});
  dialogs.answerQuestion(PREPARE, static_cast<int>(platform::ClipFit::FIT));
  dialogs.answerBox(platform::MESSAGE_OK);  // the failure

  EXPECT_EQ(files().openClips(), 1);
  // The keys follow the selection, copies or not; the video that failed
  // leaves its key free.
  const std::vector<std::string> made = copies();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(clipAt(0, 2), path("prepared/" + made[0]));
  EXPECT_EQ(clipAt(0, 3), good);
  EXPECT_EQ(clipAt(0, 4), "");
  EXPECT_EQ(clipAt(0, 5), path("prepared/" + made[1]));
  EXPECT_EQ(made[0].rfind("a-", 0), 0u);
  EXPECT_EQ(made[1].rfind("c-", 0), 0u);
  EXPECT_EQ(clipCount(), 3);
  EXPECT_EQ(preparer.prepared(), (std::vector<std::string>{a, b, c}));
  EXPECT_EQ(preparer.lastSettings().fit, platform::ClipFit::FIT);
  EXPECT_EQ(settings.values["prepare/fit"], "fit");
  EXPECT_EQ(dialogs.progressSteps(),
            (std::vector<std::string>{"a.mp4 を変換しています (1 / 3)", "b.mov を変換しています (2 / 3)",
                                      "c.mkv を変換しています (3 / 3)"}));
  const auto boxes = dialogs.boxesShown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].box.text, "次のビデオは変換できませんでした:\nb.mov: damaged: no picture decodes");

  // The choice is offered again next time.
  addVideo("d.mp4");
  dialogs.chooseFile(path("d.mp4"));
  dialogs.answerQuestion(SKIP, 0);
  files().openClips();
  EXPECT_EQ(dialogs.questionsShown().back().question.choice, static_cast<int>(platform::ClipFit::FIT));
}

TEST_F(PrepareCommandsTest, CancelMidwayKeepsTheCopiesMadeAndStopsTheRest) {
  addVideo("a.mp4");
  addVideo("b.mp4");
  addVideo("c.mp4");
  dialogs.chooseFiles(dir, {"a.mp4", "b.mp4", "c.mp4"});
  dialogs.answerQuestion(PREPARE, 0);
  dialogs.cancelProgressWhen([](const std::string& step, int percent) {
    return step.find("(2 / 3)") != std::string::npos && percent >= 50;
  });

  EXPECT_EQ(files().openClips(), 1);
  const std::vector<std::string> made = copies();
  ASSERT_EQ(made.size(), 1u);  // no partial copy of b, nothing of c
  EXPECT_EQ(made[0].rfind("a-", 0), 0u);
  EXPECT_EQ(clipAt(0, 2), path("prepared/" + made[0]));
  EXPECT_EQ(clipCount(), 1);
  EXPECT_EQ(preparer.prepared().size(), 2u);
  EXPECT_TRUE(dialogs.boxesShown().empty());
}

// Whatever needs preparing, the keys follow the names: each video keeps its
// key for its copy while the clips after it go on.
TEST_F(PrepareCommandsTest, ADroppedFolderPlacesItsVideosAndPicturesInNameOrder) {
  std::filesystem::create_directories(path("set/sub"));
  const std::string c = addClip("set/c.avi");
  const std::string a = addClip("set/A.avi");
  addVideo("set/b.mp4");
  addVideo("set/e.MTS");  // a camcorder's
  writeBytes(path("set/d.png"), {1});
  addClip("set/sub/f.avi");
  for (const std::string& clip : {a, c, path("set/sub/f.avi")}) writeBytes(clip, {1});
  writeBytes(path("set/notes.txt"), {1});
  dialogs.answerQuestion(PREPARE, 0);

  EXPECT_EQ(files().dropFiles({path("set")}), 1);
  EXPECT_EQ(preparer.prepared(), (std::vector<std::string>{path("set/b.mp4"), path("set/d.png"), path("set/e.MTS")}));
  const std::vector<std::string> made = copies();
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(clipAt(0, 2), a);  // name order: "A.avi" before "b.mp4"
  EXPECT_EQ(clipAt(0, 3), path("prepared/" + made[0]));
  EXPECT_EQ(clipAt(0, 4), c);
  EXPECT_EQ(clipAt(0, 5), path("prepared/" + made[1]));
  EXPECT_EQ(clipAt(0, 6), path("prepared/" + made[2]));
  EXPECT_EQ(clipCount(), 5);
}

// A still picture becomes a clip of its own through the preparation, even
// one the clip layer would take as it is; the question names the pictures
// apart from the videos.
TEST_F(PrepareCommandsTest, StillPicturesAreAlwaysPrepared) {
  const std::string photo = addCodedClip("photo.PNG", false);  // 320x240: a clip as it is
  const std::string video = addVideo("v.mp4");
  const std::string scan = path("scan.jpeg");
  writeBytes(scan, {1});
  dialogs.chooseFiles(dir, {"photo.PNG", "v.mp4", "scan.jpeg"});
  dialogs.answerQuestion(PREPARE, 0);

  EXPECT_EQ(files().openClips(), 1);
  EXPECT_EQ(dialogs.questionsShown().at(0).question.text,
            "1本のビデオが320×240のクリップではないため、変換が必要です:\n    v.mp4\n\n"
            "2枚の静止画は、クリップへの変換が必要です:\n    photo.PNG\n    scan.jpeg\n\n"
            "変換したコピーの保存先: " + path("prepared"));
  EXPECT_EQ(preparer.prepared(), (std::vector<std::string>{photo, video, scan}));
  EXPECT_EQ(clips.openCount(photo), 0);
  ASSERT_EQ(copies().size(), 3u);
  EXPECT_EQ(clipAt(0, 2).rfind(path("prepared/photo-"), 0), 0u);
  EXPECT_EQ(clipAt(0, 3).rfind(path("prepared/v-"), 0), 0u);
  EXPECT_EQ(clipAt(0, 4).rfind(path("prepared/scan-"), 0), 0u);
}

// A drop onto a key keeps that key for the copy of a video that needs
// preparing, in place of the clip there; Skip keeps no key for it, and a
// copy that fails leaves the clip there as it was.
TEST_F(PrepareCommandsTest, ADropOntoAKeyKeepsItForTheCopy) {
  const uint8_t five = Keymap::keyCodeForIndex(5), six = Keymap::keyCodeForIndex(6);
  keymap().currentBank = 2;
  keymap().assignClip(five, "/old.avi");
  const std::string video = addVideo("v.mp4");
  const std::string clip = addClip("clip.avi");
  dialogs.answerQuestion(PREPARE, 0);
  files().dropFiles({video, clip}, 5);
  ASSERT_EQ(copies().size(), 1u);
  EXPECT_EQ(clipAt(2, five), path("prepared/" + copies()[0]));
  EXPECT_EQ(clipAt(2, six), clip);

  keymap().assignClip(five, "/old.avi");
  keymap().deleteSlot(six);
  dialogs.answerQuestion(SKIP, 0);
  files().dropFiles({video, clip}, 5);
  EXPECT_EQ(clipAt(2, five), clip);
  EXPECT_EQ(clipAt(2, six), "");

  const std::string broken = addVideo("broken.mov");
  preparer.failWith(broken, platform::PrepareStatus::DAMAGED, "damaged: no picture decodes");
  dialogs.answerQuestion(PREPARE, 0);
  dialogs.answerBox(platform::MESSAGE_OK);  // the failure
  files().dropFiles({broken}, 5);
  EXPECT_EQ(clipAt(2, five), clip);
  EXPECT_EQ(clipCount(), 1);
}

// An accepted inter-frame clip goes on its key at once and is named in the
// same question as the videos; Prepare puts its copy on that very key, and a
// copy that fails leaves the clip where it is. MJPEG is not named.
TEST_F(PrepareCommandsTest, AnInterFrameClipIsOfferedForFasterKeysAndItsCopyTakesItsKey) {
  const std::string phone = addCodedClip("phone.mp4", true);
  const std::string mjpeg = addCodedClip("mjpeg.avi", false);
  const std::string video = addVideo("big.mov");
  const std::string broken = addCodedClip("broken.mkv", true);
  preparer.failWith(broken, platform::PrepareStatus::DAMAGED, "damaged: no picture decodes");
  dialogs.chooseFiles(dir, {"phone.mp4", "mjpeg.avi", "big.mov", "broken.mkv"});
  dialogs.answerQuestion(PREPARE, 0);
  dialogs.answerBox(platform::MESSAGE_OK);  // the failure

  EXPECT_EQ(files().openClips(), 1);
  const std::vector<platform::memory::ScriptedDialogs::Shown> questions = dialogs.questionsShown();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].question.text,
            "1本のビデオが320×240のクリップではないため、変換が必要です:\n    big.mov\n\n"
            "2本のクリップは、変換するとキーの反応が速くなります:\n    phone.mp4\n    broken.mkv\n\n"
            "変換したコピーの保存先: " + path("prepared"));
  EXPECT_EQ(preparer.prepared(), (std::vector<std::string>{video, phone, broken}));
  const std::vector<std::string> made = copies();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].rfind("big-", 0), 0u);
  EXPECT_EQ(made[1].rfind("phone-", 0), 0u);
  EXPECT_EQ(clipAt(0, 2), path("prepared/" + made[1]));  // in place of phone.mp4
  EXPECT_EQ(clipAt(0, 3), mjpeg);
  EXPECT_EQ(clipAt(0, 4), path("prepared/" + made[0]));
  EXPECT_EQ(clipAt(0, 5), broken);
  EXPECT_EQ(clipCount(), 4);
  EXPECT_EQ(dialogs.boxesShown().back().box.text, "次のビデオは変換できませんでした:\nbroken.mkv: damaged: no picture decodes");
}

TEST_F(PrepareCommandsTest, SkipLeavesTheInterFrameClipsAndClipsCodedAloneAskNothing) {
  const std::string mjpeg = addCodedClip("mjpeg.avi", false);
  dialogs.chooseFile(mjpeg);
  EXPECT_EQ(files().openClips(), 1);
  EXPECT_TRUE(dialogs.questionsShown().empty());
  EXPECT_EQ(clipAt(0, 2), mjpeg);

  const std::string a = addCodedClip("a.mp4", true), b = addCodedClip("b.webm", true);
  dialogs.chooseFiles(dir, {"a.mp4", "b.webm"});
  dialogs.answerQuestion(SKIP, 0);
  EXPECT_EQ(files().openClips(), 1);
  ASSERT_EQ(dialogs.questionsShown().size(), 1u);
  EXPECT_EQ(dialogs.questionsShown()[0].question.text,
            "2本のクリップは、変換するとキーの反応が速くなります:\n    a.mp4\n    b.webm\n\n"
            "変換したコピーの保存先: " + path("prepared"));
  EXPECT_EQ(clipAt(0, 3), a);
  EXPECT_EQ(clipAt(0, 4), b);
  EXPECT_TRUE(preparer.prepared().empty());
  EXPECT_TRUE(copies().empty());
}

// The clip layer opens nothing over 4096 pixels (an 8K video) nor a stream
// whose frame 0 does not decode at once (a sizeless broadcast recording):
// such a video still goes to the preparation, which says why it fails. A
// broken AVI, a file of another kind and a missing video keep the clip error.
TEST_F(PrepareCommandsTest, AVideoTheClipLayerCannotOpenIsOfferedForPreparing) {
  const std::string big = path("8k.mp4");
  writeBytes(big, {1, 2, 3});
  const std::string sizeless = path("tv.ts");
  writeBytes(sizeless, {1, 2, 3});
  preparer.failWith(sizeless, platform::PrepareStatus::DAMAGED, "damaged: the picture size cannot be found");
  writeBytes(path("broken.avi"), {1, 2, 3});
  writeBytes(path("notes.txt"), {1, 2, 3});
  dialogs.chooseFiles(dir, {"8k.mp4", "broken.avi", "tv.ts", "notes.txt", "gone.mp4"});
  dialogs.answerBox(platform::MESSAGE_OK);  // broken.avi, notes.txt, gone.mp4
  dialogs.answerQuestion(PREPARE, 0);
  dialogs.answerBox(platform::MESSAGE_OK);  // the failure

  EXPECT_EQ(files().openClips(), 1);
  EXPECT_EQ(preparer.prepared(), (std::vector<std::string>{big, sizeless}));
  ASSERT_EQ(copies().size(), 1u);
  EXPECT_EQ(clipAt(0, 2), path("prepared/" + copies()[0]));
  const auto boxes = dialogs.boxesShown();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].box.text, "色数、サイズ、またはファイル名が違います。\n" + path("broken.avi") +
                                   "\n壊れているか、開けない形式です\n" + path("notes.txt") +
                                   "\nビデオでも静止画でもありません\n" + path("gone.mp4") + "\nファイルが見つかりません");
  EXPECT_EQ(boxes[1].box.text, "次のビデオは変換できませんでした:\ntv.ts: damaged: the picture size cannot be found");
}

}  // namespace
