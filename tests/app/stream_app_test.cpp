// A performance going out live, as the program starts and ends it: the
// stream in memory in place of the relay.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../app/display_fixture.h"
#include "app/stream_choice_dialog.h"
#include "app/window_procedure.h"
#include "perform/dik_codes.h"
#include "platform/services.h"
#include "platform/stream_dialog.h"
#include "platform/translation.h"
#include "resources/commands.h"
#include "stream/live_stream.h"
#include "stream/stream_choice.h"
#include "support/memory_audio_capture.h"
#include "support/memory_settings.h"
#include "support/memory_stream.h"

namespace {

constexpr const char* URL = "rtmp://127.0.0.1/live/secret-key";

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; at = end + 1, end = text.find('\n', at))
    lines.push_back(text.substr(at, end - at));
  if (at < text.size()) lines.push_back(text.substr(at));
  return lines;
}

std::vector<std::string> streamLines(const std::string& text) {
  std::vector<std::string> found;
  for (const std::string& line : linesOf(text))
    if (line.find("stream") != std::string::npos) found.push_back(line);
  return found;
}

class StreamAppTest : public DisplayFixture {
 protected:
  void SetUp() override {
    DisplayFixture::SetUp();
    putSolidClip(DIK_Q, 255, 0, 0);
    clock.ms = 50'000;
  }

  // The performance starts; the stream, when there is one, is connected
  // before the first picture so none waits for it.
  void enter() {
    ASSERT_EQ(app().enterFullScreen(), 1);
    ASSERT_TRUE(app().fullScreen);
    if (app().liveStream) {
      ASSERT_TRUE(relay->waitUntil([&] { return relay->connects == 1; }));
      ASSERT_TRUE(waitForState(StreamState::Live));
    }
    keymap().keyDown(DIK_Q);
  }
  bool waitForState(StreamState state) {
    for (int i = 0; i < 2000 && app().liveStream->stats().state != state; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return app().liveStream->stats().state == state;
  }
  // A picture's time at 30 a second, and a little more: the stream takes
  // each one.
  void tick() {
    clock.ms += 34;
    app().frameTick();
  }
  // What the end of the performance writes on the standard error.
  std::string leave() {
    testing::internal::CaptureStderr();
    app().leaveFullScreen();
    return testing::internal::GetCapturedStderr();
  }

  // The program's connector; each stream borrows it.
  std::unique_ptr<platform::memory::MemoryStreamConnector> relay =
      std::make_unique<platform::memory::MemoryStreamConnector>();
  platform::memory::MemorySettings settings;
  platform::memory::MemoryAudioCaptureBackend capture;
  platform::ScopedServices streamServices{
      platform::servicesWith({.audioCapture = &capture, .settings = &settings, .streamConnector = relay.get()})};
};

TEST_F(StreamAppTest, APerformanceWithStreamSendsEveryPictureAndEndsWithOneSummaryLine) {
  app().streamUrlForRun = URL;
  enter();
  ASSERT_NE(app().liveStream, nullptr);
  for (int k = 0; k < 5; ++k) {
    tick();
    ASSERT_TRUE(relay->waitUntil([&] { return relay->pictures.size() == static_cast<size_t>(k + 1); }));
  }
  const std::string said = leave();
  EXPECT_EQ(app().liveStream, nullptr);

  EXPECT_EQ(relay->finishes, 1) << "the stream ends cleanly with the performance";
  EXPECT_EQ(relay->lastFormat.url, URL);
  EXPECT_EQ(relay->lastFormat.width, 640) << "the remembered defaults";
  EXPECT_EQ(relay->lastFormat.height, 480);
  EXPECT_EQ(relay->lastFormat.framesPerSecond, 30);
  EXPECT_EQ(relay->lastFormat.videoKbps, 2500);
  EXPECT_EQ(relay->lastFormat.soundRate, 0) << "no audio input: no sound track";
  ASSERT_EQ(relay->pictures.size(), 5u);
  for (size_t i = 0; i < relay->pictures.size(); ++i) {
    EXPECT_EQ(relay->pictures[i].r, 255) << "the clip's red, picture " << i;
    EXPECT_EQ(relay->pictures[i].g, 0);
    EXPECT_EQ(relay->pictures[i].ptsUs - relay->pictures[0].ptsUs, static_cast<int64_t>(i) * 34'000)
        << "pictures are timed by the program clock";
  }
  const std::vector<std::string> lines = streamLines(said);
  ASSERT_EQ(lines.size(), 1u) << said;
  EXPECT_EQ(lines[0], "velvamix: stream to rtmp://127.0.0.1/live/****: 5 pictures sent, 0 dropped, 0 reconnects");
  EXPECT_EQ(said.find("secret-key"), std::string::npos) << said;

  // The next performance of the run goes out too, on a connection of its own.
  enter();
  EXPECT_NE(app().liveStream, nullptr);
  leave();
  EXPECT_EQ(relay->connects, 2);
}

// The tick runs at the display's refresh; the stream takes every other
// picture of a 60 Hz display at its 30 a second, or each at the
// performance's rate.
TEST_F(StreamAppTest, TheStreamTakesThePicturesAtItsOwnRate) {
  for (const bool performanceRate : {false, true}) {
    SCOPED_TRACE(performanceRate);
    StreamChoice choice;
    choice.url = URL;
    choice.everyPerformance = true;
    choice.performanceRate = performanceRate;
    writeStreamChoice(choice);
    const size_t before = relay->pictures.size();
    enter();
    ASSERT_EQ(app().refreshIntervalUs(), 1'000'000 / 60);
    for (int k = 0; k < 12; ++k) {
      clock.ms += k % 3 == 2 ? 16 : 17;  // 50 ms every three ticks
      app().frameTick();
      // Each picture taken is sent before the next tick, so none is dropped.
      const size_t due = performanceRate ? k + 1 : k / 2 + 1;
      ASSERT_TRUE(relay->waitUntil([&] { return relay->pictures.size() - before >= due; })) << k;
    }
    leave();
    EXPECT_EQ(relay->pictures.size() - before, performanceRate ? 12u : 6u);
  }
}

TEST_F(StreamAppTest, TheRememberedChoiceStreamsOnlyWhenEveryPerformanceIsOn) {
  StreamChoice choice;
  choice.url = "srt://127.0.0.1:9000";
  choice.width = 1280;
  choice.videoKbps = 4000;
  choice.performanceRate = true;
  writeStreamChoice(choice);
  enter();
  EXPECT_EQ(app().liveStream, nullptr) << "a URL alone does not stream";
  EXPECT_TRUE(streamLines(leave()).empty());

  choice.everyPerformance = true;
  writeStreamChoice(choice);
  enter();
  ASSERT_NE(app().liveStream, nullptr);
  leave();
  EXPECT_EQ(relay->lastFormat.url, "srt://127.0.0.1:9000");
  EXPECT_EQ(relay->lastFormat.width, 1280);
  EXPECT_EQ(relay->lastFormat.height, 960);
  EXPECT_EQ(relay->lastFormat.videoKbps, 4000);
  EXPECT_EQ(relay->lastFormat.framesPerSecond, 1'000'000 / app().refreshIntervalUs()) << "the display's rate";
}

TEST_F(StreamAppTest, TheAudioInputsSoundGoesOutWithItsProgramClockTime) {
  capture.devices = {"Line in"};
  capture.nativeRate = 44100;
  capture.nativeChannels = 2;
  app().noAudioInput = false;
  app().audioInput = "Line in";
  app().streamUrlForRun = URL;
  enter();
  ASSERT_EQ(relay->lastFormat.soundRate, 44100);
  ASSERT_EQ(relay->lastFormat.soundChannels, 2);
  // Full scale both ways, and beyond it (clipped).
  capture.deliver({1.0f, -1.0f, 0.5f, 2.0f}, 49'990'000, 2);
  capture.deliver({-3.0f, 0.0f}, 50'000'000, 2);
  ASSERT_TRUE(relay->waitUntil([&] { return relay->sounds.size() == 2; }));
  leave();
  EXPECT_EQ(capture.openCaptures(), 0u) << "the capture ends with the performance";
  ASSERT_EQ(relay->sounds.size(), 2u);
  EXPECT_EQ(relay->sounds[0].frames, 2u);
  EXPECT_EQ(relay->sounds[0].first, 32767);
  EXPECT_EQ(relay->sounds[1].first, -32767);
  EXPECT_EQ(relay->sounds[1].ptsUs - relay->sounds[0].ptsUs, 10'000);
}

// The relay takes nothing: the queue fills, the pictures after it are
// dropped and counted, and the tick goes on at its pace.
TEST_F(StreamAppTest, ASlowConnectionDropsAndCountsPicturesWithoutALateTick) {
  relay->blockWrites = true;
  app().streamUrlForRun = URL;
  enter();
  constexpr int TICKS = 60;
  for (int k = 0; k < TICKS; ++k) tick();
  ASSERT_TRUE(relay->waitUntil([&] { return relay->writesBlocked == 1; }));
  const StreamStats stats = app().liveStream->stats();
  // One picture is with the blocked write and the queue holds the others.
  EXPECT_GE(stats.picturesDropped, static_cast<uint64_t>(TICKS - STREAM_PICTURE_QUEUE - 1));
  EXPECT_EQ(app().tickStats().frames, TICKS);
  EXPECT_EQ(app().tickStats().lateFrames, 0) << "no tick waited for the stream";

  const std::string said = leave();
  EXPECT_EQ(relay->writesGivenUp, 1) << "the blocked write is cut off at the end";
  const std::vector<std::string> lines = streamLines(said);
  ASSERT_EQ(lines.size(), 1u) << said;
  // What was still queued when the write was cut off is dropped too.
  const size_t sent = lines[0].find(": 0 pictures sent, ");
  ASSERT_NE(sent, std::string::npos) << lines[0];
  EXPECT_GE(std::stoull(lines[0].substr(sent + 19)), stats.picturesDropped) << lines[0];
  EXPECT_NE(lines[0].find(" dropped"), std::string::npos) << lines[0];
}

// An address that cannot work is said once a run; the performances go on
// without a stream.
TEST_F(StreamAppTest, AnAddressThatCannotWorkIsSaidOnceARun) {
  struct Case {
    const char* url;
    bool connects;  // found out by the connector, not before
    const char* said;
  } cases[] = {
      {"http://127.0.0.1/live/secret-key", false, "velvamix: http://127.0.0.1/live/****: streams go to rtmp://"},
      {"rtmp://127.0.0.1/secret-key", false, "the application and the stream key"},
      {"rtmp://no-such-host.invalid/live/secret-key", true, "velvamix: cannot stream to rtmp://"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.url);
    platform::memory::MemoryStreamConnector failing;
    failing.permanent = row.connects;
    platform::ScopedServices relayed(platform::servicesWith({.streamConnector = &failing}));
    app().streamUrlForRun = row.url;
    std::string said;
    for (int performance = 0; performance < 2; ++performance) {
      testing::internal::CaptureStderr();
      ASSERT_EQ(app().enterFullScreen(), 1);
      if (row.connects) {
        ASSERT_TRUE(waitForState(StreamState::Failed));
      }
      tick();
      app().leaveFullScreen();
      said += testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(failing.connects, row.connects ? 2 : 0);
    size_t times = 0;
    for (size_t at = said.find(row.said); at != std::string::npos; at = said.find(row.said, at + 1)) ++times;
    EXPECT_EQ(times, 1u) << said;
    EXPECT_EQ(said.find("secret-key"), std::string::npos) << said;
  }
}

// The stream dialog as a user answers it: what it was shown, then OK with
// each of answers in turn until the check takes one (or cancel).
class ScriptedStreamDialog : public platform::StreamDialogService {
 public:
  bool edit(platform::WindowHandle, platform::StreamDialogValues& values,
            const platform::StreamDialogCheck& check) override {
    shown.push_back(values);
    for (const platform::StreamDialogValues& answer : answers) {
      const std::string why = check(answer);
      refused.push_back(why);
      if (why.empty()) {
        values = answer;
        return true;
      }
    }
    return false;
  }
  std::vector<platform::StreamDialogValues> answers;
  std::vector<platform::StreamDialogValues> shown;
  std::vector<std::string> refused;
};

class StreamDialogTest : public StreamAppTest {
 protected:
  int streamCommand() {
    platform::MessageParams params;
    params.wParam = CMD_STREAM_DIALOG;
    return MainWindowProc(g_mainWindow, platform::WM_COMMAND, params);
  }
  ScriptedStreamDialog dialog;
  platform::ScopedServices dialogs{platform::servicesWith({.streamDialogs = &dialog})};
};

TEST_F(StreamDialogTest, TheDialogShowsTheRememberedChoiceAndRemembersWhatIsTaken) {
  platform::StreamDialogValues wanted{.url = "rtmp://127.0.0.1/live/key",
                                      .width = 320,
                                      .performanceRate = true,
                                      .videoKbps = 800,
                                      .everyPerformance = true};
  // A wrong address first: refused with why, and the dialog stays.
  platform::StreamDialogValues wrong = wanted;
  wrong.url = "rtmp://127.0.0.1/key";
  dialog.answers = {wrong, wanted};
  streamCommand();
  ASSERT_EQ(dialog.shown.size(), 1u);
  const platform::StreamDialogValues& first = dialog.shown[0];
  EXPECT_EQ(first.url, "");
  EXPECT_EQ(first.width, 640) << "the defaults before anything is remembered";
  EXPECT_FALSE(first.performanceRate);
  EXPECT_EQ(first.videoKbps, 2500);
  EXPECT_FALSE(first.everyPerformance);
  ASSERT_EQ(dialog.refused.size(), 2u);
  EXPECT_NE(dialog.refused[0].find("ストリームキー"), std::string::npos) << dialog.refused[0];
  EXPECT_EQ(dialog.refused[1], "");

  const StreamChoice remembered = readStreamChoice();
  EXPECT_EQ(remembered, (StreamChoice{.url = "rtmp://127.0.0.1/live/key",
                                      .width = 320,
                                      .performanceRate = true,
                                      .videoKbps = 800,
                                      .everyPerformance = true}));
  // Shown as remembered the next time; a cancel changes nothing.
  dialog.answers.clear();
  streamCommand();
  ASSERT_EQ(dialog.shown.size(), 2u);
  EXPECT_EQ(dialog.shown[1].url, wanted.url);
  EXPECT_EQ(dialog.shown[1].width, 320);
  EXPECT_EQ(readStreamChoice(), remembered);

  // The next performance goes out as chosen.
  enter();
  ASSERT_NE(app().liveStream, nullptr);
  leave();
  EXPECT_EQ(relay->lastFormat.width, 320);
  EXPECT_EQ(relay->lastFormat.videoKbps, 800);

  // Not while a performance is on.
  ASSERT_EQ(app().enterFullScreen(), 1);
  streamCommand();
  EXPECT_EQ(dialog.shown.size(), 2u);
  leave();
}

TEST(StreamDialogProblem, AnAddressIsNeededOnlyToStreamAndMustBeOneThatCanWork) {
  struct Case {
    const char* url;
    bool every;
    int kbps;
    const char* why;  // "" taken, else a part of the reason
  } cases[] = {
      {"", false, 2500, ""},
      {"", true, 2500, "URLを入力"},
      {"rtmp://127.0.0.1/live/key", true, 2500, ""},
      {"srt://127.0.0.1:9000", true, 2500, ""},
      {"http://127.0.0.1/live/key", false, 2500, "rtmp://、srt://、udp://"},
      {"srt://127.0.0.1", true, 2500, "ポート番号"},
      {"udp://:9000", true, 2500, "ホスト名"},
      {"rtmp://127.0.0.1/live/key", true, 50, "ビットレート"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.url);
    const std::string why = streamDialogProblem({.url = row.url, .videoKbps = row.kbps, .everyPerformance = row.every});
    if (*row.why == '\0')
      EXPECT_EQ(why, "");
    else
      EXPECT_NE(why.find(row.why), std::string::npos) << why;
  }
}

}  // namespace
