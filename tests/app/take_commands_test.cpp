/*
 * Runs the editor's take commands against a manual clock, clips held in memory and scripted
 * dialogs. A test makes a take, either by typing keys in full screen or by handing a hand-built
 * Take to the archive, then sends a command and checks the archive, the keymap, the dialogs shown
 * and the written file. Dialog answers must be queued before the command that asks for them, since
 * the command has run its dialogs by the time it returns. Render tests swap in an encoder through
 * a scoped service; the one that decodes the finished video is built with FFmpeg.
 */
#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "app_fixture.h"
#include "../pipe_reader.h"
#include "app/take_commands.h"
#include "app/take_texts.h"
#include "panel/panel.h"
#include "perform/dik_codes.h"
#include "platform/clock.h"
#include "platform/headless_stage.h"
#include "support/memory_canvas.h"
#include "support/memory_clips.h"
#include "support/recording_desktop.h"
#include "backends/headless/memory_headless_stage.h"
#include "platform/services.h"
#include "platform/video_encoder.h"
#include "platform/video_stream.h"
#include "takes/take_archive.h"
#include "resources/commands.h"
#ifdef VELVAMIX_TEST_FFMPEG
#include "backends/ffmpeg/ffmpeg_clip_backend.h"
#include "backends/ffmpeg/ffmpeg_video_encoder_backend.h"
#endif

namespace {

// Full red in 5-6-5 bits: 255 >> 3 is 31, and 31 << 11 is 0xF800. It is what the clip's 24-bit red
// becomes on the display.
constexpr uint16_t RED_565 = 0xF800;

// The editor's take commands, driven as the user does: performances by
// Motion! and real key records, the boxes by their commands, the dialogs
// scripted.
class TakeCommandsTest : public AppFixture {
 protected:
  // The editor is started before the clip is registered and assigned, because the assignment needs
  // the keymap that g_app owns. Tests therefore begin with Q holding a playable clip.
  void SetUp() override {
    AppFixture::SetUp();
    display.setKeptFrames(1);
    startEditor();
    // A row is 320 * 3 = 960 bytes, already a multiple of four, so the bitmap needs no row
    // padding. Bytes run blue, green, red, which is why index 2 of a pixel is set.
    std::vector<uint8_t> red(static_cast<size_t>(320) * 3 * 240);
    for (size_t i = 0; i < red.size(); i += 3) red[i + 2] = 255;
    platform::StreamInfo info;
    info.dwScale = 1;
    info.dwRate = 25;
    info.dwLength = 1;
    clips.addClip("/clips/red.avi", info, {platform::memory::packBitmap(320, 240, 24, red)});
    g_app->keymap->assignClip(DIK_Q, "/clips/red.avi");
  }
  // The application goes first, while the fixture's windows, dialogs and services are still there
  // for its destructor to use.
  void TearDown() override {
    g_app.reset();
    AppFixture::TearDown();
  }

  // Motion!, `ticks` frame ticks with the keys typed before the first, and back.
  void perform(const std::vector<std::pair<bool, uint8_t>>& keys, int ticks) {
    // An ASSERT in a helper returns from the helper alone; the calling test goes on after the
    // failure has been recorded.
    ASSERT_EQ(command(CMD_MOTION), platform::MESSAGE_HANDLED);
    ASSERT_TRUE(g_app->fullScreen);
    // The keys go in before the clock moves, so they share one clock reading and their order in
    // the list is what tells them apart.
    for (auto [down, code] : keys) down ? input.keyDown(code) : input.keyUp(code);
    for (int k = 0; k < ticks; ++k) {
      // The clock is moved by hand, so a performance of n ticks spans exactly 16 * n ms however
      // fast the machine runs.
      clock.ms += 16;
      g_app->idle();
    }
    send(platform::WM_CLOSE);
    ASSERT_FALSE(g_app->fullScreen);
    // Leaving full screen does not mean the archive has finished with the take. Waiting for it and
    // then running the posted tasks lets callers read the list and the file at once.
    g_app->takes->waitIdle();
    windows.runPostedTasks();
  }

  std::string takesFolder() const { return takesHome + "/velvamix/takes"; }

  // The progress dialogs shown so far.
  std::vector<platform::memory::ScriptedDialogs::Shown> progressShown() const {
    // Returns copies from everything recorded since dialogs.shown was last cleared, so a test with
    // several commands sees the earlier dialogs too unless it clears the record.
    std::vector<platform::memory::ScriptedDialogs::Shown> out;
    for (const auto& s : dialogs.shown)
      if (s.kind == platform::memory::ScriptedDialogs::Kind::PROGRESS) out.push_back(s);
    return out;
  }

  platform::memory::MemoryClips clips;
  platform::ManualClock clock;
  // Declared after clips and clock because it holds pointers to both: members are destroyed in
  // reverse order, so the services are withdrawn before what they point to is gone. As a member it
  // is also in place before SetUp starts the editor.
  platform::ScopedServices takeServices{platform::servicesWith(
      {.clips = &clips, .headlessStages = &platform::memory::makeHeadlessStage, .programClock = &clock})};
};

TEST_F(TakeCommandsTest, APerformanceIsKeptAndNamedInTheAutopilotBox) {
  EXPECT_TRUE(currentAutopilotView().take.empty()) << "no take yet";
  perform({}, 5);
  EXPECT_TRUE(g_app->takes->list().empty()) << "a performance without keys leaves no take";

  g_currentFileName = "set.kmp";
  // The performance starts at 65000 on the clock, yet the length expected below is under a second:
  // a take's time counts from its own start. The 30 ticks span 480 ms, and the text expected is
  // 0:00.4.
  clock.ms = 65000;
  perform({{true, DIK_Q}, {false, DIK_Q}}, 30);
  const std::vector<TakeSummary> list = g_app->takes->list();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(list[0].saved) << list[0].error;
  EXPECT_EQ(list[0].keymapName, "set.kmp");
  EXPECT_EQ(std::filesystem::path(list[0].path).parent_path(), takesFolder());
  EXPECT_NE(list[0].path.find("_set.take"), std::string::npos) << list[0].path;
  EXPECT_TRUE(std::filesystem::is_regular_file(list[0].path));

  // The panel shows it: when, and how long.
  const AutopilotView view = currentAutopilotView();
  EXPECT_EQ(view.take, list[0].when.substr(5) + "  0:00.4");
  platform::memory::MemoryCanvas canvas(PANEL_WIDTH, PANEL_HEIGHT);
  g_app->panel->paint(canvas);
  ASSERT_EQ(canvas.texts.size(), 1u);
  EXPECT_EQ(canvas.texts[0].text, view.take);
  EXPECT_EQ(canvas.pixel(AUTOPILOT_BOX.left + 2, AUTOPILOT_BOX.top + 2), 0x000000u);

  // A new archive on the same folder lists it from the file.
  TakeArchive again(takesFolder(), nullptr);
  // The folder is read by the archive's own work, so the list is compared after that work has
  // ended.
  again.waitIdle();
  ASSERT_EQ(again.list().size(), 1u);
  EXPECT_EQ(again.list()[0].lengthMs, list[0].lengthMs);
  EXPECT_EQ(again.list()[0].keymapName, "set.kmp");
}

TEST_F(TakeCommandsTest, TheTakeListChoosesWhatTheBoxesPlay) {
  dialogs.answerBox(platform::MESSAGE_OK);
  EXPECT_EQ(command(CMD_CHOOSE_TAKE), platform::MESSAGE_HANDLED);
  ASSERT_EQ(dialogs.boxesShown().size(), 1u) << "no takes: a message says so";

  perform({{true, DIK_Q}}, 3);
  // Five seconds between the performances set their start times apart, so the two takes are not
  // made at the same moment.
  clock.ms += 5000;
  perform({{false, DIK_Q}, {true, DIK_Q}, {false, DIK_Q}}, 3);
  const std::vector<TakeSummary> list = g_app->takes->list();
  ASSERT_EQ(list.size(), 2u);
  // The second entry is picked, not the first, so a command that ignored the answer and took the
  // top of the list would fail here.
  dialogs.chooseItemAt(1);
  command(CMD_CHOOSE_TAKE);
  EXPECT_EQ(g_app->chosenTake, list[1].path);
  const auto shown = dialogs.shown.back();
  EXPECT_EQ(shown.kind, platform::memory::ScriptedDialogs::Kind::CHOICE);
  EXPECT_EQ(shown.items.size(), 2u);
  EXPECT_NE(shown.items[0].find(takeLengthText(list[0].lengthMs)), std::string::npos) << shown.items[0];
  // Cancelling keeps the choice.
  dialogs.chooseItemAt(-1);
  // An index of -1 stands for closing the list without an answer. The earlier path must survive,
  // rather than be emptied or reset to the first take.
  command(CMD_CHOOSE_TAKE);
  EXPECT_EQ(g_app->chosenTake, list[1].path);
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(TakeCommandsTest, PlayReplaysTheTakeAndModeLoopsIt) {
  // Q held from 0 to 20 ms of a 40 ms take.
  auto take = std::make_shared<Take>();
  take->clips = {{0, 10, "/clips/red.avi"}};
  // An event is a time in ms, down or up, and the key. Length 40 runs past the release at 20, so
  // every round has a silent second half that the loop can be seen crossing.
  take->events = {{0, true, DIK_Q}, {20, false, DIK_Q}};
  take->lengthMs = 40;
  g_app->takes->keep(take);
  g_app->keymap->deleteSlot(DIK_Q);  // the replay plays the take's keymap, not the editor's
  EXPECT_FALSE(currentAutopilotView().loop);
  command(CMD_AUTOPILOT_MODE);
  EXPECT_TRUE(currentAutopilotView().loop);

  // No key typed: the replay plays Q, and loops it.
  ASSERT_EQ(command(CMD_AUTOPILOT_PLAY), platform::MESSAGE_HANDLED);
  ASSERT_TRUE(g_app->fullScreen);
  std::vector<bool> red;
  // The ticks are written out here instead of calling perform, because the layer count has to be
  // sampled after each one and perform would leave full screen at the end.
  for (int k = 0; k < 6; ++k) {
    clock.ms += 16;
    g_app->idle();
    // (With no layer the stage shows the last picture again.)
    red.push_back(g_app->performedKeymap()->layerCount == 1);
    if (red.back()) {
      EXPECT_EQ(display.lastFrame()->at(10, 10), RED_565);
    }
  }
  // The first tick counts as time 0, so the six fall at 0, 16, 32, 48, 64 and 80. Within rounds of
  // 40 that is 0, 16, 32, 8, 24 and 0, and Q is down below 20: on, on, off, on, off, on.
  EXPECT_EQ(red, (std::vector<bool>{true, true, false, true, false, true})) << "ticks every 16 ms, rounds every 40";
  EXPECT_EQ(g_app->keymap->layerCount, 0u) << "the editor's keymap does not play";
  send(platform::WM_CLOSE);
  EXPECT_FALSE(g_app->autopilotArmed());

  command(CMD_AUTOPILOT_MODE);
  EXPECT_FALSE(currentAutopilotView().loop);
}

// A take known only by its file is read behind a progress dialog before it
// plays; one that cannot be read says so and plays nothing.
TEST_F(TakeCommandsTest, PlayReadsATakeFromItsFileFirst) {
  perform({{true, DIK_Q}, {false, DIK_Q}}, 3);
  // A copy of the path, because the archive it came from is replaced in the loop below.
  const std::string path = g_app->takes->list().at(0).path;
  // The good pass has to come first: the other cuts the file to three bytes for good.
  for (const bool corrupt : {false, true}) {
    SCOPED_TRACE(corrupt ? "corrupt file" : "take file");
    // A fresh archive has the summary only, as after a restart.
    g_app->takes = std::make_unique<TakeArchive>(takesFolder(), nullptr);
    g_app->takes->waitIdle();
    ASSERT_EQ(g_app->takes->list().at(0).take, nullptr);
    // Cut after the archive has listed the file, so the summary is still there to be chosen and
    // the failure arises when Play reads the whole take.
    if (corrupt) std::filesystem::resize_file(path, 3);
    dialogs.shown.clear();
    if (corrupt) dialogs.answerBox(platform::MESSAGE_OK);

    const platform::WindowHandle editor = g_mainWindow;  // replaced on the way to full screen
    ASSERT_EQ(command(CMD_AUTOPILOT_PLAY), platform::MESSAGE_HANDLED);
    const auto progress = progressShown();
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].progress.caption, platform::localized(take_texts::LOADING_TITLE));
    EXPECT_EQ(progress[0].progress.owner, editor);
    EXPECT_EQ(dialogs.progressSteps().back(), platform::localized(take_texts::LOADING));
    EXPECT_EQ(g_app->fullScreen, !corrupt);
    EXPECT_EQ(g_app->autopilotArmed(), !corrupt);
    if (corrupt) {
      ASSERT_EQ(dialogs.boxesShown().size(), 1u);
      EXPECT_NE(dialogs.boxesShown()[0].box.text.find(path), std::string::npos);
    } else {
      EXPECT_TRUE(dialogs.boxesShown().empty());
      // Back to the editor, so the second pass also starts outside full screen.
      send(platform::WM_CLOSE);
    }
    EXPECT_TRUE(dialogs.errors.empty());
  }
}

TEST_F(TakeCommandsTest, StopEndsWhatTheLastPerformanceLeftPlaying) {
  // Caps Lock comes before Q and turns latching on, so the slot keeps playing after Q is released.
  // Up then raises the level by one. This leaves three things for Stop to undo.
  perform({{true, DIK_CAPITAL}, {false, DIK_CAPITAL}, {true, DIK_Q}, {false, DIK_Q}, {true, DIK_UP}}, 3);
  Keymap& keymap = *g_app->keymap;
  // These preconditions are asserted so that the checks after Stop cannot pass merely because
  // nothing was playing.
  ASSERT_EQ(keymap.layerCount, 1u);
  ASSERT_TRUE(keymap.slotAt(DIK_Q)->latchMode);
  ASSERT_EQ(keymap.level, DEFAULT_LEVEL + 1);
  command(CMD_AUTOPILOT_STOP);
  EXPECT_EQ(keymap.layerCount, 0u);
  EXPECT_FALSE(keymap.slotAt(DIK_Q)->playing);
  EXPECT_EQ(keymap.slotAt(DIK_Q)->player, nullptr);
  EXPECT_FALSE(keymap.slotAt(DIK_Q)->latchMode);
  EXPECT_EQ(keymap.level, DEFAULT_LEVEL);
  EXPECT_EQ(keymap.effectCount, 0u);
}

TEST_F(TakeCommandsTest, RenderWithoutAnEncoderSaysSoAndWritesNothing) {
  perform({{true, DIK_Q}}, 3);
  const std::string video = takesHome + "/set.mkv";
  // The answers are for the frame rate list, the save dialog and the closing message, in the order
  // the command asks. The fixture's services name no video encoder, which is what makes this
  // render fail.
  dialogs.chooseItemAt(4);  // 60
  dialogs.chooseFile(video);
  dialogs.answerBox(platform::MESSAGE_OK);
  command(CMD_RENDER_TAKE);
  const auto progress = progressShown();
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0].progress.caption, platform::localized(take_texts::RENDER_TITLE));
  ASSERT_EQ(dialogs.boxesShown().size(), 1u);
  // The Japanese text says that the file has not been changed, and the check after it holds the
  // message to its word: no file may be left at the chosen path.
  EXPECT_NE(dialogs.boxesShown()[0].box.text.find("ファイルは変更されていません"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(video));
  EXPECT_TRUE(dialogs.errors.empty());
  // The save dialog offers a lossless .mkv first, and .mp4 for sharing.
  const auto saves = dialogs.dialogsShown();
  ASSERT_EQ(saves.size(), 1u);
  ASSERT_EQ(saves[0].dialog.filters.size(), 2u);
  EXPECT_EQ(saves[0].dialog.filters[0].pattern, "*.mkv");
  EXPECT_EQ(saves[0].dialog.filters[1].pattern, "*.mp4");
  EXPECT_EQ(saves[0].dialog.defaultExtension, "mkv");
  EXPECT_NE(saves[0].proposedPath.find(".mkv"), std::string::npos);
}

// A take whose render would run for days is refused before a frame rate or
// a file is asked for.
TEST_F(TakeCommandsTest, RenderRefusesATakeOfMoreThanADay) {
  auto take = std::make_shared<Take>();
  take->keymapName = "far.kmp";
  take->clips = {{0, 10, "/clips/red.avi"}};
  take->events = {{0, true, DIK_Q}, {INT32_MAX, false, DIK_Q}};
  // INT32_MAX ms is 2147483647 ms, or about 24.8 days, the longest a signed 32-bit length can
  // state. At 60 frames a second it would be some 129 million frames.
  take->lengthMs = INT32_MAX;
  g_app->takes->keep(take);
  g_app->takes->waitIdle();
  // Only the message box is given an answer. A frame rate list or save dialog opened before the
  // refusal would find none waiting.
  dialogs.answerBox(platform::MESSAGE_OK);
  command(CMD_RENDER_TAKE);
  ASSERT_EQ(dialogs.boxesShown().size(), 1u);
  EXPECT_EQ(dialogs.boxesShown()[0].box.text, platform::localized(take_texts::RENDER_TOO_LONG));
  EXPECT_TRUE(dialogs.dialogsShown().empty()) << "no file was asked for";
  EXPECT_TRUE(progressShown().empty()) << "nothing was rendered";
  EXPECT_TRUE(dialogs.errors.empty()) << "no frame rate was asked for";
}

// An encoder whose every video is the same number of bytes.
class SizedEncoder : public platform::VideoEncoder {
 public:
  explicit SizedEncoder(size_t bytes) : bytes_(bytes) {}
  // Closes the file of a render dropped before finish. After finish the pointer is null, so
  // nothing is closed twice.
  ~SizedEncoder() override {
    if (file_) std::fclose(file_);
  }
  void setSound(const platform::VideoSound&) override {}
  std::string soundProblem() const override { return {}; }
  bool open(const std::string& outputPath, const std::string&, int, int, int, std::string& error) override {
    file_ = std::fopen(outputPath.c_str(), "wb");
    if (!file_) error = "cannot create";
    return file_ != nullptr;
  }
  // Leaves file_ null, which is how finish later knows to write to the descriptor. The descriptor
  // stays the caller's to close.
  bool openStream(int descriptor, const std::string&, int, int, int, std::string&) override {
    descriptor_ = descriptor;
    return true;
  }
  // Pictures are accepted and dropped, so the size of the output depends on neither the length nor
  // the frame rate of the take.
  bool writeFrame(const uint8_t*, std::string&) override { return true; }
  bool finish(std::string& error) override {
    const std::vector<char> bytes(bytes_, 'v');
    if (!file_) {
      // A short write counts as a failure: the result must equal the full byte count, and -1 fails
      // the same comparison.
      if (::write(descriptor_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size())) return true;
      error = "cannot write";
      return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    // Closed even when the write fell short, so the file is not leaked. The result matters because
    // fclose flushes what is still buffered, and a full disk may first show up here.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!written || !closed) error = "cannot write";
    return written && closed;
  }
  std::string codecName() const override { return "sized"; }

 private:
  size_t bytes_;
  FILE* file_ = nullptr;
  int descriptor_ = -1;  // into a pipe: written, never closed
};

class SizedEncoders : public platform::VideoEncoderBackend {
 public:
  // The count is read when an encoder is created, so a test has to set bytes before it sends the
  // render command.
  std::unique_ptr<platform::VideoEncoder> createEncoder() override { return std::make_unique<SizedEncoder>(bytes); }
  size_t bytes = 1234567;
};

// A finished render says what it made and offers its folder; only that
// button opens it.
TEST_F(TakeCommandsTest, ARenderThatIsDoneNamesTheFileAndItsSizeAndOpensItsFolderOnRequest) {
  SizedEncoders encoders;
  platform::memory::RecordingDesktop desktop;
  // Comes after encoders and desktop so that it is destroyed before them; the services hold their
  // addresses.
  platform::ScopedServices render(platform::servicesWith({.videoEncoders = &encoders, .desktop = &desktop}));
  perform({{true, DIK_Q}}, 3);
  const std::string video = takesHome + "/take-2026-12-24.mkv";
  struct Row {
    int button;  // -1: the box closed
    bool opens;
  };
  // Button 1 is the one that opens the folder, 0 is OK. The rounds share one path, so the second
  // and third also render over a video that is already there.
  for (const Row row : {Row{1, true}, Row{0, false}, Row{-1, false}}) {
    SCOPED_TRACE(row.button);
    // Both records are cleared for each round; otherwise the question and the opened folder of the
    // round before would be counted again.
    dialogs.shown.clear();
    desktop.opened.clear();
    dialogs.chooseItemAt(4);
    dialogs.chooseFile(video);
    dialogs.answerQuestion(row.button, 0);
    command(CMD_RENDER_TAKE);
    // The streamed message is evaluated when the check fails, and then the list has an entry, so
    // front is valid.
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    EXPECT_TRUE(dialogs.boxesShown().empty());
    const auto questions = dialogs.questionsShown();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].question.caption, platform::localized(take_texts::RENDER_TITLE));
    // The news gives the bare file name, not the path, and 1234567 bytes as 1.2 MB.
    EXPECT_EQ(questions[0].question.text, "書き出しました: take-2026-12-24.mkv (1.2 MB)");
    EXPECT_EQ(questions[0].question.icon, platform::QuestionIcon::Information);
    EXPECT_EQ(questions[0].question.buttons, (std::vector<std::string>{"OK", "フォルダを開く"}));
    EXPECT_EQ(questions[0].question.escapeButton, 0) << "Escape is OK";
    EXPECT_EQ(desktop.opened, row.opens ? std::vector<std::string>{takesHome} : std::vector<std::string>{});
  }
  EXPECT_EQ(std::filesystem::file_size(video), 1234567u);
}

// A video written into a named pipe has no size to tell.
TEST_F(TakeCommandsTest, ARenderIntoAPipeSaysItIsDoneWithoutASize) {
  SizedEncoders encoders;
  encoders.bytes = 1000;
  platform::memory::RecordingDesktop desktop;
  platform::ScopedServices render(platform::servicesWith({.videoEncoders = &encoders, .desktop = &desktop}));
  perform({{true, DIK_Q}}, 3);
  const std::string fifo = takesHome + "/live.mkv";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The reader has to be there before the render, because a named pipe cannot be opened for
  // writing alone until some process has it open for reading.
  PipeReader reader(fifo);
  ASSERT_TRUE(reader.opened());
  dialogs.chooseItemAt(4);
  dialogs.chooseFile(fifo);
  dialogs.answerQuestion(0, 0);
  command(CMD_RENDER_TAKE);
  EXPECT_TRUE(dialogs.errors.empty());
  // All 1000 bytes must come out at the other end, so the missing size in the message is not
  // hiding an empty video.
  EXPECT_EQ(reader.bytes().size(), 1000u);
  const auto questions = dialogs.questionsShown();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].question.text, "書き出しました: live.mkv");
  EXPECT_TRUE(desktop.opened.empty());
}

// A clip that would not open is listed under the news, and a folder that
// cannot be shown says so.
TEST_F(TakeCommandsTest, ARenderDoneWithoutAClipListsItAndAFolderNotOpenedSaysSo) {
  SizedEncoders encoders;
  platform::memory::RecordingDesktop desktop;
  // The desktop refuses to open folders but still records the request, so the test can check both
  // that it was asked and that the refusal was reported.
  desktop.opens = false;
  platform::ScopedServices render(platform::servicesWith({.videoEncoders = &encoders, .desktop = &desktop}));
  // This path was not added to the clips in memory. W is not pressed in the performance, yet its
  // clip is listed as missing: the report covers the assigned clips, not just the ones played.
  g_app->keymap->assignClip(DIK_W, "/clips/gone.avi");
  perform({{true, DIK_Q}}, 3);
  dialogs.chooseItemAt(4);
  dialogs.chooseFile(takesHome + "/set.mkv");
  dialogs.answerQuestion(1, 0);
  dialogs.answerBox(platform::MESSAGE_OK);
  command(CMD_RENDER_TAKE);
  EXPECT_TRUE(dialogs.errors.empty());
  const auto questions = dialogs.questionsShown();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].question.text, "書き出しました: set.mkv (1.2 MB)\n\n" +
                                            platform::localized(take_texts::MISSING_CLIPS) + "/clips/gone.avi\n");
  // The render succeeded, so the question still appears, but the missing clip turns its icon from
  // Information to Warning.
  EXPECT_EQ(questions[0].question.icon, platform::QuestionIcon::Warning);
  EXPECT_EQ(desktop.opened, std::vector<std::string>{takesHome});
  const auto boxes = dialogs.boxesShown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].box.text, platform::localized(take_texts::FOLDER_NOT_OPENED) + takesHome);
}

#ifdef VELVAMIX_TEST_FFMPEG
TEST_F(TakeCommandsTest, RenderMakesTheVideoOrLeavesTheOldFileOnCancel) {
  platform::ScopedServices encoders(
      platform::servicesWith({.videoEncoders = platform::ffmpeg::ffmpegVideoEncoderBackend()}));
  perform({{true, DIK_Q}}, 3);
  const std::string video = takesHome + "/set.mkv";
  dialogs.chooseItemAt(4);
  dialogs.chooseFile(video);
  dialogs.answerQuestion(0, 0);
  command(CMD_RENDER_TAKE);
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_TRUE(dialogs.boxesShown().empty());
  EXPECT_EQ(dialogs.questionsShown().size(), 1u) << "the render says it is done";
  ASSERT_EQ(progressShown().size(), 1u);
  EXPECT_EQ(progressShown()[0].progress.caption, platform::localized(take_texts::RENDER_TITLE));
  EXPECT_EQ(dialogs.progressSteps(), std::vector<std::string>{platform::localized(take_texts::RENDERING)});
  EXPECT_EQ(dialogs.progressPercent(), 100) << "the bar is full at the last frame";
  ASSERT_TRUE(std::filesystem::is_regular_file(video));
  const auto size = std::filesystem::file_size(video);

  // Its pictures are the red clip's.
  {
    // The stream and decoder live in this block so that they are released before the same path is
    // rendered to again.
    std::unique_ptr<platform::VideoStream> stream = platform::ffmpeg::ffmpegClipBackend()->openStream(video);
    ASSERT_NE(stream, nullptr);
    platform::StreamInfo info;
    ASSERT_EQ(stream->info(info), 1);
    // Q goes down at time 0 and is the last event. Frames 0 to 60 cover that second with both ends
    // counted, which makes 61.
    EXPECT_EQ(info.dwLength, 61u) << "one second past the last event at 60 frames a second";
    std::unique_ptr<platform::FrameDecoder> decoder = stream->openFrameDecoder();
    ASSERT_NE(decoder, nullptr);
    size_t bytes = 0;
    const uint8_t* frame = decoder->getFrame(30, &bytes);
    ASSERT_NE(frame, nullptr);
    // Skips the header to the pixel at row 120, column 160, the middle of the picture. Rows of 960
    // bytes carry no padding, so width times row is enough, and an evenly red picture reads the
    // same whichever row is stored first.
    const uint8_t* pixel = frame + sizeof(platform::BitmapInfoHeader) + (120 * 320 + 160) * 3;
    EXPECT_EQ(pixel[2], 255) << "red";
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[0], 0);
  }

  // Cancelled half way at 24 frames a second: the first video stays whole.
  dialogs.chooseItemAt(0);
  dialogs.chooseFile(video);
  // By the same count this render has 25 frames, about 4 percent each, so the cancel lands near
  // the tenth. The bounds of 40 and 80 below leave room for a few frames already under way.
  dialogs.cancelProgressWhen([](const std::string&, int percent) { return percent >= 40; });
  command(CMD_RENDER_TAKE);
  EXPECT_TRUE(dialogs.boxesShown().empty()) << "a cancel needs no message";
  // The record was not cleared after the first render, so a count of one means that the cancelled
  // render added no question.
  EXPECT_EQ(dialogs.questionsShown().size(), 1u) << "nor a word that it is done";
  EXPECT_EQ(std::filesystem::file_size(video), size);
  EXPECT_GE(dialogs.progressPercent(), 40);
  EXPECT_LT(dialogs.progressPercent(), 80) << "the render stops soon after Cancel";
  EXPECT_TRUE(dialogs.errors.empty());
}
#endif

}  // namespace
