#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <RtMidi.h>
#include <gtest/gtest.h>

#include "backends/headless/memory_keyboard.h"
#include "backends/rtmidi/rtmidi_input.h"
#include "clips/clip_player.h"
#include "perform/dik_codes.h"
#include "perform/keymap.h"
#include "perform/midi_feed.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/video_stream.h"
#include "support/recording_window.h"

namespace {

using namespace std::chrono_literals;

class NoClips : public platform::ClipBackend {
 public:
  std::unique_ptr<platform::VideoStream> openStream(const std::string&) override { return nullptr; }
};

// Our input on a running JACK server (with_jack_dummy.sh starts one), a
// controller played through RtMidi's output, and a keymap that ticks every
// 16 ms on the steady clock.
class MidiJackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(platform::rtmidi::findMidiSystem(), platform::rtmidi::MidiSystem::Jack)
        << "run under with_jack_dummy.sh";
    controller = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, "pads");
    controller->openVirtualPort("out");
    input.connectPorts("");
    input.waitIdle();
    ASSERT_GE(input.connectedPorts(), 1u);
    keymap.installPresets();
    keymap.assignClip(DIK_1, "/clips/one.avi");
    keymap.currentBank = 3;
    keymap.assignClip(DIK_Q, "/clips/bank4.avi");
    keymap.currentBank = 0;
    keymap.openKeyboard(&instance, &window, &keys);
    keymap.openMidi(input, MidiMap::defaults());
  }
  void TearDown() override {
    keymap.closeMidi();
    keymap.closeKeyboard();
  }

  void send(std::vector<unsigned char> bytes) {
    sentMs = platform::programClock().nowMs();
    controller->sendMessage(&bytes);
  }
  // Ticks until done says so; false after a second.
  template <typename Done>
  bool tickUntil(Done done) {
    for (int i = 0; i < 60; ++i) {
      std::this_thread::sleep_for(16ms);
      keymap.poll();
      if (done()) return true;
    }
    return false;
  }

  NoClips clips;
  platform::rtmidi::RtMidiInput input;
  std::unique_ptr<RtMidiOut> controller;
  Keymap keymap;
  platform::memory::MemoryInputBackend keys;
  platform::memory::RecordingWindow window;
  int instance = 0;
  int32_t sentMs = 0;
  platform::ScopedServices installed{platform::servicesWith({.clips = &clips})};
};

TEST_F(MidiJackTest, NotesControllerAndProgramChangeReachTheKeymapThroughJack) {
  EXPECT_EQ(input.system(), platform::rtmidi::MidiSystem::Jack);
  EXPECT_TRUE(input.available());
  send({0x90, 36, 100});
  ASSERT_TRUE(tickUntil([&] { return keymap.layerCount == 1; }));
  EXPECT_EQ(keymap.layerList[0], DIK_1);  // key 1's code reached keyDown
  // Reported, not asserted: on a loaded machine the wall time says nothing
  // about the feed (the one-tick rule is checked on a manual clock).
  const int32_t tickLatency = keymap.midiFeed->lastLatencyMs();
  std::printf("note-on: arrival to tick %d ms, send to tick %d ms\n", tickLatency,
              platform::programClock().nowMs() - sentMs);

  send({0x80, 36, 0});
  ASSERT_TRUE(tickUntil([&] { return keymap.layerCount == 0; }));

  send({0xB0, 1, 127});
  ASSERT_TRUE(tickUntil([&] { return keymap.level == MAX_LEVEL; }));
  send({0xB0, 1, 0});
  ASSERT_TRUE(tickUntil([&] { return keymap.level == 0; }));

  send({0xC0, 3});
  ASSERT_TRUE(tickUntil([&] { return keymap.currentBank == 3; }));
  std::printf("largest arrival to tick: %d ms\n", keymap.midiFeed->maxLatencyMs());
}

TEST_F(MidiJackTest, TheVirtualPortTakesAConnectionFromOutside) {
  controller->closePort();
  // A second controller that connects itself to "Velvamix", as a patchbay would.
  RtMidiOut other(RtMidi::UNIX_JACK, "patched");
  int port = -1;
  for (unsigned i = 0; i < other.getPortCount(); ++i)
    if (other.getPortName(i).rfind("Velvamix:", 0) == 0) port = static_cast<int>(i);
  ASSERT_GE(port, 0);
  other.openPort(static_cast<unsigned>(port), "out");
  std::this_thread::sleep_for(100ms);
  std::vector<unsigned char> note{0x90, 36, 100};
  other.sendMessage(&note);
  ASSERT_TRUE(tickUntil([&] { return keymap.layerCount == 1; }));
}

}  // namespace

// Where there is no MIDI system the input says so once it has looked (the
// Tempo menu greys MIDI clock by it), and not before.
TEST(MidiSystemLook, NoServerAndNoSequencerMakeTheInputUnavailable) {
  if (access("/dev/snd/seq", F_OK) == 0) GTEST_SKIP() << "this machine has an ALSA sequencer";
  const char* was = std::getenv("JACK_DEFAULT_SERVER");
  const std::string server = was ? was : "";
  setenv("JACK_DEFAULT_SERVER", "velvamix-no-such-server", 1);
  {
    platform::rtmidi::RtMidiInput input;
    input.waitIdle();
    EXPECT_EQ(input.system(), platform::rtmidi::MidiSystem::None);
    EXPECT_FALSE(input.available());
  }
  if (was)
    setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
  else
    unsetenv("JACK_DEFAULT_SERVER");
}
