/*
 * Drives the editor and its performances through OSC messages queued in an in-memory server, then
 * checks what the keymap, the picture, the beat clock and the monitor text make of them. A queued
 * message is taken in one of two ways: sendToEditor() calls oscArrived() itself, while a bare
 * osc.send() waits for the idle() that ticks() runs. start() has to come before either, since it
 * creates the editor and opens the port. The first decides only whether to enter a performance;
 * keys, banks, levels and tempo act from the tick of a running one.
 */
#include <string>
#include <vector>

#include "app_fixture.h"
#include "app/osc_choice.h"
#include "beat/beat_clock.h"
#include "display_fixture.h"
#include "perform/dik_codes.h"
#include "perform/osc_feed.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "resources/commands.h"
#include "support/memory_clips.h"
#include "support/memory_osc.h"
#include "support/memory_settings.h"
#include "video/performance_state.h"

namespace {

using platform::memory::oscFloat;
using platform::memory::oscInt;

// Full red in 5-6-5 bits: 255 becomes 31 in the top five, and 31 << 11 is 0xF800.
constexpr uint16_t RED_565 = 0xF800;

// The editor with OSC, clips, settings and the program clock in memory,
// listening on 127.0.0.1 as the menu or --osc-port would have it.
class OscAppTest : public AppFixture {
 protected:
  void start() {
    startEditor();
    g_app->listenForOsc(OscChoice{.on = true, .port = 7770});
    ASSERT_TRUE(osc.listening());
  }
  void TearDown() override {
    g_app.reset();  // before the services it runs on
    AppFixture::TearDown();
  }

  // A failed ASSERT in a helper returns from the helper only, so the test itself runs on after it.
  void perform() {
    command(CMD_MOTION);
    ASSERT_TRUE(g_app->fullScreen);
  }
  // Sends, and lets the wake-up the server would post run.
  void sendToEditor(const std::string& address, std::vector<platform::OscArgument> arguments = {}) {
    ASSERT_TRUE(osc.send(address, std::move(arguments)));
    g_app->oscArrived();
  }
  // The ticks of as many passes of the event loop.
  void ticks(int count = 1) {
    // The pointer is tested before each pass, so a pass that ends the editor stops the loop
    // instead of leading to a null dereference.
    for (int i = 0; i < count && g_app; ++i) {
      clock.ms += 16;
      g_app->idle();
    }
  }
  // With no frame shown yet this gives 0, which never equals RED_565.
  uint16_t shownPixel() const { return display.lastFrame() ? display.lastFrame()->at(50, 60) : 0; }

  platform::memory::MemoryOscServer osc;
  platform::memory::MemoryClips clips;
  platform::memory::MemorySettings settings;
  platform::ManualClock clock;
  // Declared after the objects it points to, so it is destroyed before them.
  platform::ScopedServices oscServices{
      platform::servicesWith({.clips = &clips, .osc = &osc, .programClock = &clock, .settings = &settings})};
};

TEST_F(OscAppTest, AKeyMessagePlaysItsClipAndItsReleaseStopsIt) {
  start();
  addSolidClip(clips, *g_app->keymap, DIK_Q, 255, 0, 0);
  perform();
  ticks();
  // The picture without the key, so that the red further down can only come from the message.
  EXPECT_NE(shownPixel(), RED_565);

  osc.send("/velvamix/key/Q", {oscInt(1)});
  ticks();
  ASSERT_EQ(g_app->keymap->layerCount, 1u);
  EXPECT_EQ(g_app->keymap->layerList[0], DIK_Q);
  EXPECT_EQ(shownPixel(), RED_565);

  // The press came as an int and the release comes as a float; both types have to work.
  osc.send("/velvamix/key/Q", {oscFloat(0.0F)});
  ticks();
  EXPECT_EQ(g_app->keymap->layerCount, 0u);
  send(platform::WM_CLOSE);
  EXPECT_EQ(g_app->keymap->oscFeed, nullptr);
}

TEST_F(OscAppTest, BankAndLevelChangeDuringAPerformance) {
  start();
  g_app->keymap->currentBank = 2;  // a bank with a clip on it
  addSolidClip(clips, *g_app->keymap, DIK_A, 0, 0, 255);
  // Back on the first bank, so that the message has something to change.
  g_app->keymap->currentBank = 0;
  perform();
  // Banks count from one in the message and from zero in the keymap: 3 gives currentBank 2.
  osc.send("/velvamix/bank", {oscInt(3)});
  osc.send("/velvamix/level", {oscInt(2)});
  ticks(3);  // the level steps as far as the keyboard's buffer has room each tick
  EXPECT_EQ(g_app->keymap->currentBank, 2);
  EXPECT_EQ(g_app->keymap->level, 2);
  // The int 2 was the level itself, but a float is a share of the range: 1.0 ends at MAX_LEVEL,
  // not at level 1.
  osc.send("/velvamix/level", {oscFloat(1.0F)});
  ticks(3);
  EXPECT_EQ(g_app->keymap->level, MAX_LEVEL);
}

TEST_F(OscAppTest, PerformOneEntersFromTheEditorAndZeroLeavesAsTheCloseDoes) {
  start();
  addSolidClip(clips, *g_app->keymap, DIK_Q, 255, 0, 0);
  // Sent with the request: from before the performance, so thrown away.
  osc.send("/velvamix/key/Q", {oscInt(1)});
  sendToEditor("/velvamix/perform", {oscInt(1)});
  ASSERT_TRUE(g_app->fullScreen);
  EXPECT_EQ(mainWindow()->form, platform::WindowForm::FullScreen);
  ticks();
  EXPECT_EQ(g_app->keymap->layerCount, 0u);

  // Asking again while it runs changes nothing; the wake-up leaves all to the tick.
  sendToEditor("/velvamix/perform", {oscInt(1)});
  ticks();
  EXPECT_TRUE(g_app->fullScreen);

  osc.send("/velvamix/key/Q", {oscInt(1)});
  ticks();
  ASSERT_EQ(g_app->keymap->layerCount, 1u);
  // No oscArrived() here: during a performance the tick reads the queue.
  osc.send("/velvamix/perform", {oscInt(0)});
  ticks();
  // Leaving by message ends the performance and not the program, so the editor must still be
  // there.
  ASSERT_NE(g_app, nullptr);
  EXPECT_FALSE(g_app->fullScreen);
  EXPECT_EQ(mainWindow()->form, platform::WindowForm::Editor);
  EXPECT_FALSE(g_app->keymap->held[DIK_Q]) << "the held key let go, as at a close";
  EXPECT_EQ(g_app->keymap->oscFeed, nullptr);
  EXPECT_NE(g_app->lastTake, nullptr) << "the performance's take is kept, as at a close";

  // And again from the editor.
  sendToEditor("/velvamix/perform", {oscInt(1)});
  EXPECT_TRUE(g_app->fullScreen);
}

TEST_F(OscAppTest, OutsideAPerformanceOnlyAPerformRequestActs) {
  start();
  addSolidClip(clips, *g_app->keymap, DIK_Q, 255, 0, 0);
  // The bank message carries 4, which would make currentBank 3 if it were obeyed; the key and
  // perform messages carry 0.
  for (const char* address : {"/velvamix/key/Q", "/velvamix/bank", "/velvamix/perform"})
    sendToEditor(address, {oscInt(address == std::string("/velvamix/bank") ? 4 : 0)});
  sendToEditor("/velvamix/tap");
  EXPECT_FALSE(g_app->fullScreen);
  EXPECT_EQ(g_app->keymap->currentBank, 0);
  platform::OscMessage left;
  EXPECT_EQ(osc.readMessages(&left, 1), 0u) << "everything read was thrown away";

  // A performance started afterwards must not pick up anything sent before it.
  perform();
  ticks();
  EXPECT_EQ(g_app->keymap->layerCount, 0u);
  EXPECT_EQ(g_app->keymap->currentBank, 0);
}

// A box or dialog of the editor's would lose its window.
TEST_F(OscAppTest, APerformRequestWhileADialogIsOpenIsThrownAway) {
  start();
  windows.modal = true;
  sendToEditor("/velvamix/perform", {oscInt(1)});
  EXPECT_FALSE(g_app->fullScreen);
  windows.modal = false;
  // Nothing new was sent, so this could enter a performance only if the earlier request were still
  // queued.
  g_app->oscArrived();
  EXPECT_FALSE(g_app->fullScreen) << "not kept for later";
}

TEST_F(OscAppTest, ATempoMessageSetsTheTapTempoOnlyWhileTapIsTheSource) {
  const struct {
    TempoSource source;
    bool running;
  } cases[] = {{TempoSource::TAP, true}, {TempoSource::OFF, false}, {TempoSource::MIDI, false}};
  start();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(tempoSourceWord(c.source)));
    g_app->chooseTempoSource(c.source, false);
    perform();
    ticks();
    osc.send("/velvamix/tempo", {oscFloat(128.0F)});
    ticks();
    EXPECT_EQ(g_app->beatClock->state().running, c.running);
    EXPECT_EQ(g_app->keymap->beat.running, c.running) << "the tick that took it plays by it";
    // 60,000,000 us a minute / 128 beats = 468,750 us a beat.
    if (c.running) {
      EXPECT_EQ(g_app->keymap->beat.periodUs, 468750);
    }
    // Back to the editor, so that the next source is chosen there and gets a performance of its
    // own.
    send(platform::WM_CLOSE);
  }
}

TEST_F(OscAppTest, TheMonitorCountsWhatWasIgnoredWhileOscListens) {
  start();
  perform();
  // The loop sends 1025 messages: 1024 fit and are ignored for their unknown address, and one
  // finds the queue full. With the two malformed ones below that makes the 1027 in the text, so
  // all three causes share one count.
  for (int i = 0; i <= 1024; ++i) osc.send("/velvamix/nope");  // one more than the queue holds
  osc.sendMalformed();
  osc.sendMalformed();
  ticks();
  const std::string text = describePerformance(*g_app->keymap, g_app->tickStats()).text;
  EXPECT_NE(text.find("\nOSC 無視したメッセージ: 1027\n"), std::string::npos) << text;
  send(platform::WM_CLOSE);

  // A default choice is off, and then the monitor leaves the line out rather than showing a zero.
  g_app->listenForOsc(OscChoice{});
  perform();
  ticks();
  const std::string off = describePerformance(*g_app->keymap, g_app->tickStats()).text;
  EXPECT_EQ(off.find("OSC"), std::string::npos) << off;
}

TEST_F(OscAppTest, AProblemListeningIsWrittenOnceUntilItChanges) {
  // Not start(), which insists that port 7770 can be listened on.
  startEditor();
  osc.portsInUse = {7770, 7771};
  const auto listenTo = [&](int port) {
    ::testing::internal::CaptureStderr();
    g_app->listenForOsc(OscChoice{.on = true, .port = port});
    return ::testing::internal::GetCapturedStderr();
  };
  EXPECT_EQ(listenTo(7770), "velvamix: OSC: port 7770 is in use; not listening for OSC\n");
  EXPECT_EQ(g_app->oscProblem, "OSC: port 7770 is in use");
  EXPECT_FALSE(osc.listening());
  // Only the writing is held back; oscProblem keeps its text for as long as the problem lasts.
  EXPECT_EQ(listenTo(7770), "") << "the same problem again";
  EXPECT_EQ(g_app->oscProblem, "OSC: port 7770 is in use");
  EXPECT_EQ(listenTo(7771), "velvamix: OSC: port 7771 is in use; not listening for OSC\n");
  // A successful listen clears the remembered problem, which is why port 7770 is reported afresh
  // below although it was reported before.
  EXPECT_EQ(listenTo(7772), "");
  EXPECT_EQ(g_app->oscProblem, "");
  EXPECT_TRUE(osc.listening());
  EXPECT_EQ(listenTo(7770), "velvamix: OSC: port 7770 is in use; not listening for OSC\n");
}

}  // namespace
