/*
 * Runs performances against in-memory displays, monitors, settings and clocks, and checks where
 * the output goes, what picture and text the editor's monitor gets, and when ticks fall. A test
 * makes its choices, calls enter(), presses keys and lets frameTick() draw, then reads what the
 * display and monitor recorded. Leaving full screen ends the performance, so some tests enter
 * again with other choices. Geometry, screen choice and the pacer are also tested alone. Display
 * choices count from 1, with 0 for the editor's screen, while screen indices count from 0.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/stage_choices.h"
#include "../app/display_fixture.h"
#include "perform/dik_codes.h"
#include "platform/pacing_clock.h"
#include "platform/picture_fill.h"
#include "platform/services.h"
#include "resources/commands.h"
#include "support/memory_settings.h"
#include "support/memory_stream.h"
#include "support/recording_monitor.h"
#include "stream/live_stream.h"
#include "video/frame_pacer.h"
#include "video/output_choice.h"
#include "video/performance_state.h"
#include "video/stage_texts.h"

namespace {

using platform::PictureFill;
using platform::Rect;

// Found only by code in this file: gtest's own templates look for operators in Rect's namespace,
// so the tests compare with EXPECT_TRUE(a == b) instead of EXPECT_EQ.
bool operator==(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(PictureFill, EachFillCoversItsRectangleOfTheOutput) {
  struct Row {
    PictureFill fill;
    int outW, outH;
    Rect rect;
  };
  // The rectangles are centred, and halves round down. WholePixels at 1920x1080 takes the smaller
  // of 1920 / 320 = 6 and 1080 / 240 = 4.5 as 4, so 1280x960 at (320, 60). FillHeight at 1366x768
  // is 768 * 4 / 3 = 1024 wide, with 171 left at each side.
  const Row rows[] = {
      {PictureFill::WholePixels, 1024, 768, {32, 24, 992, 744}},  // x3
      {PictureFill::WholePixels, 1280, 720, {160, 0, 1120, 720}},  // x3, the height decides
      {PictureFill::WholePixels, 1920, 1080, {320, 60, 1600, 1020}},
      {PictureFill::WholePixels, 320, 240, {0, 0, 320, 240}},
      {PictureFill::WholePixels, 319, 240, {0, 0, 0, 0}},  // too small for whole pixels
      {PictureFill::FillHeight, 1024, 768, {0, 0, 1024, 768}},
      {PictureFill::FillHeight, 1280, 720, {160, 0, 1120, 720}},
      {PictureFill::FillHeight, 1920, 1080, {240, 0, 1680, 1080}},
      {PictureFill::FillHeight, 1366, 768, {171, 0, 1195, 768}},
      {PictureFill::FillHeight, 768, 1366, {0, 395, 768, 971}},  // portrait: the width decides
      {PictureFill::FillHeight, 200, 100, {33, 0, 166, 100}},    // smaller than the picture is fine
      {PictureFill::FillScreen, 1280, 720, {0, 0, 1280, 720}},
      {PictureFill::FillScreen, 768, 1366, {0, 0, 768, 1366}},
      {PictureFill::FillScreen, 0, 720, {0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(static_cast<int>(row.fill)) + " " + std::to_string(row.outW) + "x" +
                 std::to_string(row.outH));
    const Rect r = platform::pictureRect(row.fill, 320, 240, row.outW, row.outH);
    EXPECT_TRUE(r == row.rect) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

TEST(OutputChoice, AConnectedDisplayIsTakenAnyOtherFallsBackToTheEditors) {
  const std::vector<platform::ScreenInfo> two = {{"A", {0, 0, 1024, 768}, 60}, {"B", {1024, 0, 2304, 720}, 59}};
  struct Row {
    int wanted, editorScreen, expected;
  };
  // A wanted display of 2 is index 1. Zero, negative and too high numbers give the editor's
  // screen, and when that is unknown too (-1) the first screen is taken.
  const Row rows[] = {{2, 0, 1}, {1, 1, 0}, {0, 1, 1}, {3, 1, 1}, {-4, 0, 0}, {3, -1, 0}};
  for (const Row& row : rows)
    EXPECT_EQ(chooseOutputScreen(two, row.wanted, row.editorScreen), row.expected)
        << row.wanted << " from " << row.editorScreen;
  // With no screens there is no index to fall back to, so the answer is -1.
  EXPECT_EQ(chooseOutputScreen({}, 1, -1), -1);
  EXPECT_EQ(screenAt(two, 1500, 100), 1);
  EXPECT_EQ(screenAt(two, 1500, 740), -1);  // below the smaller screen
  // Right and bottom edges are exclusive, so (1023, 767) is the last pixel of the first screen.
  EXPECT_EQ(screenAt(two, 1023, 767), 0);
}

// The display side on the stand-ins with two screens; the full-screen window
// is made on the first (the editor's).
class StageOutputTest : public DisplayFixture {
 protected:
  void SetUp() override {
    DisplayFixture::SetUp();
    display.screenList = {{"DUMMY0", {0, 0, 1024, 768}, 60}, {"DUMMY1", {1024, 0, 2304, 720}, 75}};
    display.windowScreenIndex = 0;
    target.display = &display;
    target.input = &input;
    target.window = &window;
    // The performance owns the monitor and the test keeps only a raw pointer. The callback passed
    // in clears that pointer, so a null pointer after leaving means the monitor has closed.
    target.makeMonitor = [this](const Rect& screen) {
      ++monitorsMade;
      auto made = std::make_unique<platform::memory::RecordingMonitor>(screen, [this] { monitor = nullptr; });
      monitor = made.get();
      return made;
    };
  }
  void TearDown() override {
    // The application goes first, while the display, input and monitor pointer that it reaches
    // through target still exist.
    g_app.reset();
    DisplayFixture::TearDown();
  }
  // Starts from target and the application's choices as they stand, so readyPlayerCap,
  // outputDisplay and the display's flipWaits must be set before the call.
  void enter() { app().beginPerformance(&keymap(), target); }

  // pacing and settings are declared before stageServices because its initialiser takes their
  // addresses; in reverse order of destruction the services also go before them.
  platform::ManualPacingClock pacing;
  platform::memory::MemorySettings settings;
  StageTarget target;
  platform::memory::RecordingMonitor* monitor = nullptr;
  int monitorsMade = 0;
  // How long one present takes on the pacing clock; it has an effect only where a test's onPresent
  // adds it.
  int64_t presentUs = 0;
  platform::ScopedServices stageServices{platform::servicesWith({.pacingClock = &pacing, .settings = &settings})};
};

TEST_F(StageOutputTest, AnotherDisplayGetsThePerformanceAndTheEditorsAMonitorOfTheSamePicture) {
  putSolidClip(DIK_Q, 255, 0, 0);
  app().outputDisplay = 2;
  app().pictureFill = PictureFill::FillScreen;
  enter();
  ASSERT_TRUE(app().fullScreen);
  EXPECT_EQ(display.display()->chosenScreen, 1);
  EXPECT_EQ(display.display()->fill, PictureFill::FillScreen);
  EXPECT_EQ(app().outputScreen, 1);
  EXPECT_EQ(app().editorScreen, 0);
  ASSERT_NE(monitor, nullptr);
  EXPECT_TRUE(monitor->screen == (Rect{0, 0, 1024, 768}));
  // 1000000 / 75 is 13333 us in whole numbers; the editor's 60 Hz would give 16666.
  EXPECT_EQ(app().refreshIntervalUs(), 1000000 / 75);  // the output's rate, not the editor's

  keymap().keyDown(DIK_Q);
  app().frameTick();
  const auto* shown = display.lastFrame();
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(monitor->shows, 1);
  ASSERT_EQ(monitor->width, 320);
  EXPECT_EQ(monitor->at(0, 0), shown->at(0, 0));
  // The whole buffer must match, so the monitor shows the very picture that went to the output,
  // not one mixed again.
  EXPECT_EQ(monitor->pixels, shown->pixels);
  EXPECT_NE(monitor->lastState.text.find("Q  clip16.avi"), std::string::npos) << monitor->lastState.text;
  EXPECT_EQ(monitor->lastState.title, "Velvamixモニター: clip16.avi");

  app().leaveFullScreen();
  EXPECT_EQ(monitor, nullptr);  // closed with the performance
  EXPECT_TRUE(boxes.shown.empty());
}

// A performance going out live: the monitor's last line is the stream's,
// and the picture the display shows is the one offered.
TEST_F(StageOutputTest, TheMonitorShowsTheStreamsLineUnderThePerformance) {
  putSolidClip(DIK_Q, 0, 255, 0);
  app().outputDisplay = 2;
  enter();
  ASSERT_NE(monitor, nullptr);
  auto owned = std::make_unique<platform::memory::MemoryStreamConnector>();
  // The stream takes ownership of the connector below, so this reference is good only until
  // liveStream is reset.
  platform::memory::MemoryStreamConnector& relay = *owned;
  platform::StreamFormat format;
  format.url = "rtmp://127.0.0.1/live/key";
  app().liveStream = std::make_unique<LiveStream>(std::move(owned), format, LiveStream::Options{});
  // The connection is waited for before the ticks, so that their pictures have somewhere to go.
  ASSERT_TRUE(relay.waitUntil([&] { return relay.connects == 1; }));
  keymap().keyDown(DIK_Q);
  for (int k = 0; k < 2; ++k) {
    clock.ms += 40;
    app().frameTick();
  }
  ASSERT_TRUE(relay.waitUntil([&] { return !relay.pictures.empty(); }));
  // The clip on the key is solid green, so a full green value shows that the mixed picture was
  // sent and not a black one.
  EXPECT_EQ(relay.pictures.back().g, 255);
  const std::string& text = monitor->lastState.text;
  const std::string last = text.substr(text.rfind('\n') + 1);
  // rfind with position 0 can match only at the start, so this asks whether the line begins with
  // the stream's label.
  EXPECT_EQ(last.rfind("配信: ", 0), 0u) << text;
  EXPECT_NE(last.find("kbit/s"), std::string::npos) << last;
  EXPECT_NE(text.find("Q  clip16.avi"), std::string::npos) << "the performance's lines stay: " << text;
  app().liveStream.reset();
  app().leaveFullScreen();
}

// A prepared copy is named by the video it was made from, whether its player
// was readied ahead or opened at the key's press; a plain clip by its own.
TEST_F(StageOutputTest, TheMonitorNamesAPreparedCopyByTheVideoItWasMadeFrom) {
  putSolidClip(DIK_W, 0, 0, 255);
  const std::string copy = "/home/u/.local/share/velvamix/clips/sunset-1a2b3c4d.avi";
  platform::StreamInfo info;
  info.dwScale = 1;
  info.dwRate = 25;
  info.dwLength = 1;
  // A single 24-bit frame is enough, as this test reads only names, and the copy's name carries a
  // suffix that must not reach the monitor.
  clips.addClip(copy, info, {platform::memory::packBitmap(320, 240, 24)});
  clips.setSourcePath(copy, "/home/u/Videos/sunset.mp4");
  keymap().assignClip(DIK_Q, copy);
  app().outputDisplay = 2;
  // A cap of 0 makes the key press open the player; the other cap has it readied before the press.
  // Both ways must find the source's name.
  for (int cap : {0, MAX_READY_PLAYERS}) {
    SCOPED_TRACE(cap);
    target.readyPlayerCap = cap;
    enter();
    ASSERT_NE(monitor, nullptr);
    if (cap > 0) {
      // Without this wait the key could come before the player is ready, and the round might not
      // test the readied path.
      ASSERT_TRUE(keymap().readyPlayers->waitUntilSettled(5000));
    }
    keymap().keyDown(DIK_Q);
    keymap().keyDown(DIK_W);
    app().frameTick();
    EXPECT_NE(monitor->lastState.text.find("  Q  sunset.mp4\n  W  clip17.avi\n"), std::string::npos)
        << monitor->lastState.text;
    EXPECT_EQ(monitor->lastState.text.find("1a2b3c4d"), std::string::npos);
    EXPECT_EQ(monitor->lastState.title, "Velvamixモニター: sunset.mp4, clip17.avi");
    // The keymap outlives the performance, so the keys are released to start the next round
    // without layers.
    keymap().keyUp(DIK_Q);
    keymap().keyUp(DIK_W);
    app().leaveFullScreen();
  }
}

TEST_F(StageOutputTest, ADisplayNotConnectedAndASingleDisplayPlayOnTheEditorsWithoutAMonitor) {
  struct Row {
    int wanted;
    size_t screens;
  };
  // The two-screen rows come first: resize only cuts the list here, whereas growing it again would
  // add an empty screen. Display 1 of 1 is the editor's own screen, so it needs no monitor either.
  for (const Row& row : {Row{3, 2}, Row{0, 2}, Row{1, 1}, Row{2, 1}}) {
    SCOPED_TRACE(std::to_string(row.wanted) + " of " + std::to_string(row.screens));
    display.screenList.resize(row.screens);
    app().outputDisplay = row.wanted;
    enter();
    EXPECT_TRUE(app().fullScreen);
    EXPECT_EQ(display.display()->chosenScreen, 0);
    app().frameTick();
    app().leaveFullScreen();
  }
  // Counted over all four performances, so a monitor that was made and closed again would show
  // here too.
  EXPECT_EQ(monitorsMade, 0);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(StageOutputTest, TheChoicesAreRememberedAndComeBackAtTheNextStart) {
  // The first output command stands for display 1, so the one after it stores 2.
  EXPECT_TRUE(runStageCommand(app(), CMD_OUTPUT_FIRST + 1));
  EXPECT_TRUE(runStageCommand(app(), CMD_FILL_HEIGHT));
  EXPECT_EQ(app().outputDisplay, 2);
  // A command that is not a stage choice is refused, which leaves it for other handling.
  EXPECT_FALSE(runStageCommand(app(), CMD_MOTION));
  Application next;
  loadStageChoices(next);
  EXPECT_EQ(next.outputDisplay, 2);
  EXPECT_EQ(next.pictureFill, PictureFill::FillHeight);
  // The choice made through next is written to the same settings, so the load below reads 0 back
  // for the display, while app() keeps its 2.
  EXPECT_TRUE(runStageCommand(next, CMD_OUTPUT_EDITOR));
  // A stored number that matches no fill must load as WholePixels and replace the FillHeight that
  // next holds.
  settings.values["output/fill"] = "7";  // a value from nowhere
  loadStageChoices(next);
  EXPECT_EQ(next.outputDisplay, 0);
  EXPECT_EQ(next.pictureFill, PictureFill::WholePixels);

  platform::StageMenu menu;
  // The point (2000, 10) lies in the second screen, which spans x from 1024 to 2304, so
  // editorScreen is index 1. The chosen display stays in the one-based form, 2.
  menu.editorX = 2000;
  menu.editorY = 10;
  app().pictureFill = PictureFill::FillScreen;
  describeStageMenu(app(), menu);
  EXPECT_EQ(menu.screens.size(), 2u);
  EXPECT_EQ(menu.editorScreen, 1);
  EXPECT_EQ(menu.chosen, 2);
  EXPECT_EQ(menu.fill, PictureFill::FillScreen);
}

TEST(FramePacer, TicksLandOnTheIntervalSleepingMostOfItAndNeverCatchUpInABurst) {
  platform::ManualPacingClock clock;
  clock.us = 1000;
  clock.oversleepUs = 80;  // every sleep wakes a little late
  FramePacer pacer;
  pacer.start(16666);
  // This tick sets the origin at 1000; the following ones are due at 17666, 34332 and so on.
  pacer.waitForTick(clock);  // the first tick at once
  EXPECT_EQ(clock.us, 1000);
  std::vector<int64_t> ticks;
  for (int i = 0; i < 5; ++i) {
    // The work is part of the interval, so each wait covers about 16666 - 3000 = 13666 us. Ticks
    // that added a full interval after the work would drift by 3000 each.
    clock.us += 3000;  // the tick's own work
    pacer.waitForTick(clock);
    ticks.push_back(clock.us);
  }
  for (int i = 0; i < 5; ++i) {
    // Due exactly; the finish overshoots by less than one yield.
    EXPECT_GE(ticks[i], 1000 + 16666 * (i + 1));
    EXPECT_LT(ticks[i], 1000 + 16666 * (i + 1) + clock.yieldUs);
  }
  // Slept for all but the finish of each wait, which is a few yields.
  EXPECT_EQ(clock.sleeps, 5);
  // Only the last FINISH_US of a wait may be spent yielding, which is what absorbs the 80 us
  // oversleep.
  EXPECT_GE(clock.slept, 5 * (16666 - 3000 - FramePacer::FINISH_US));
  EXPECT_LE(clock.yields, 5 * (FramePacer::FINISH_US / clock.yieldUs + 1));

  // A tick two intervals late: the next is one interval after it, not at once.
  const int64_t late = clock.us + 40000;
  // Two due times have passed by now. The pacer gives them up and counts from this tick, so the
  // next is due at late + 16666 even after 1000 us of work.
  clock.us = late;
  pacer.waitForTick(clock);
  EXPECT_EQ(clock.us, late);
  clock.us += 1000;
  pacer.waitForTick(clock);
  EXPECT_GE(clock.us, late + 16666);
  EXPECT_LT(clock.us, late + 16666 + clock.yieldUs);

  pacer.stop();
  const int64_t before = clock.us;
  // A stopped pacer returns at once and leaves the clock alone.
  pacer.waitForTick(clock);
  EXPECT_EQ(clock.us, before);
}

TEST_F(StageOutputTest, TheTickIsPacedOnlyWhereTheFlipDoesNotWaitAndLateTicksAreCounted) {
  display.screenList.clear();  // no rate known: 60 Hz
  enter();
  EXPECT_TRUE(app().paced());
  EXPECT_EQ(app().refreshIntervalUs(), 16666);
  // The first wait returns at once and fixes the origin that the four ticks below are measured
  // from.
  app().waitForNextTick();
  const int64_t first = pacing.us;
  // Time passes inside the present, so the pacer and the tick statistics both see it as part of
  // the tick.
  display.onPresent = [this](const platform::memory::PresentedFrame&) { pacing.us += presentUs; };
  for (int i = 0; i < 4; ++i) {
    // The third present ends at 33332 + 20000 = 53332, which is 3334 past its due time of 49998.
    // That is less than an interval, so the schedule is kept and the fourth tick still lands at
    // 66664.
    presentUs = i == 2 ? 20000 : 2000;  // one tick takes longer than an interval
    app().frameTick();
    app().waitForNextTick();
  }
  // The late tick used up the next one's wait; the ticks stay on their times.
  EXPECT_GE(pacing.us, first + 4 * 16666);
  EXPECT_LT(pacing.us, first + 4 * 16666 + pacing.yieldUs);
  EXPECT_EQ(app().tickStats().frames, 4);
  EXPECT_EQ(app().tickStats().lateFrames, 1);
  EXPECT_EQ(app().tickStats().longestUs, 20000);
  EXPECT_EQ(tickSummary(app().tickStats()), "velvamix: performance: 4 frames, 1 late, longest tick 20.0 ms");
  app().leaveFullScreen();

  // A flip that waits already holds the tick to the display's rate, so waiting here as well would
  // delay it twice; the clock must not move.
  display.flipWaits = true;
  enter();
  EXPECT_FALSE(app().paced());
  const int64_t before = pacing.us;
  app().waitForNextTick();
  app().waitForNextTick();
  EXPECT_EQ(pacing.us, before);
  app().leaveFullScreen();
}

TEST_F(StageOutputTest, TheStateNamesKeysClipsEffectsInOrderAndTheRest) {
  putSolidClip(DIK_W, 0, 0, 255);
  putSolidClip(DIK_SEMICOLON, 0, 255, 0);
  keymap().currentBank = 0;
  // The semicolon's clip is pressed first and is listed first, as the bottom layer, although its
  // clip number is the higher one. Sorting by clip number would swap the two lines.
  keymap().keyDown(DIK_SEMICOLON);
  keymap().keyDown(DIK_W);
  keymap().keyDown(DIK_NEXT);     // left-right mirror
  keymap().keyDown(DIK_LCONTROL);  // negative
  keymap().keyDown(DIK_RETURN);   // cross-fade
  keymap().keyDown(DIK_UP);
  // The figures are filled in by hand, so the last line can be checked without running a
  // performance.
  TickStats stats;
  stats.framesPerSecond = 59;
  stats.lateFrames = 3;
  const platform::MonitorState state = describePerformance(keymap(), stats);
  EXPECT_EQ(state.text,
            "バンク F1\n"
            "再生中 (下のレイヤーから):\n"
            "  ;  clip39.avi\n"
            "  W  clip17.avi\n"
            "エフェクト: 左右反転, ネガ\n"
            "ブレンド: クロスフェード\n"
            "レベル: 16 / 31\n"
            "ラッチ: オフ\n"
            "59 フレーム/秒、遅れ 3");
  EXPECT_EQ(state.title, "Velvamixモニター: clip39.avi, clip17.avi");
}

}  // namespace

// The bank's players readied ahead or opened in the tick: the same picture,
// and the key-down opens nothing where they were ready; the performance's
// end stops the readying.
TEST_F(StageOutputTest, PlayersReadiedAheadShowWhatPlayersOpenedInTheTickShow) {
  putSolidClip(DIK_Q, 255, 0, 0);
  putSolidClip(DIK_W, 0, 0, 255);
  std::vector<std::vector<uint16_t>> pictures;
  for (int cap : {0, MAX_READY_PLAYERS}) {
    SCOPED_TRACE(cap);
    target.readyPlayerCap = cap;
    enter();
    // A cap of 0 creates no set of ready players at all, so code using it has to allow for null.
    ASSERT_EQ(keymap().readyPlayers != nullptr, cap > 0);
    if (cap > 0) {
      ASSERT_TRUE(keymap().readyPlayers->waitUntilSettled(5000));
    }
    // Only opens on this thread count, so opens made elsewhere while readying do not blur the
    // result. The key press must add one with a cap of 0 and none otherwise.
    const int opens = clips.openCountOn("clip16.avi", std::this_thread::get_id());
    keymap().keyDown(DIK_Q);
    keymap().keyDown(DIK_W);
    EXPECT_EQ(clips.openCountOn("clip16.avi", std::this_thread::get_id()), cap > 0 ? opens : opens + 1);
    app().frameTick();
    ASSERT_NE(display.lastFrame(), nullptr);
    // Each round adds one picture, and the two are compared after the loop.
    pictures.push_back(display.lastFrame()->pixels);
    keymap().keyUp(DIK_Q);
    keymap().keyUp(DIK_W);
    app().leaveFullScreen();
    EXPECT_EQ(keymap().readyPlayers, nullptr);
  }
  EXPECT_EQ(pictures[0], pictures[1]);
}
