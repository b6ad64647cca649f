// A MIDI clock from another JACK client, through our RtMidi input and the
// clock follower: 120 BPM, then 140, then stop, a song position and
// continue. Run under with_jack_dummy.sh (JACK's dummy driver, 256 frames at
// 48 kHz).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <RtMidi.h>
#include <gtest/gtest.h>

#include "backends/rtmidi/rtmidi_input.h"
#include "beat/midi_clock_follower.h"
#include "platform/clock.h"

namespace {

using namespace std::chrono_literals;

// What the follower said after each timing message, and when it came.
struct Heard {
  uint8_t status = 0;
  int64_t arrivalUs = 0;
  BeatState state;
};

// How far beats of s fall after a true beat at beatUs, the nearest way.
int64_t lateness(const BeatState& s, int64_t beatUs) {
  int64_t d = (s.anchorUs - beatUs) % s.periodUs;
  if (d < 0) d += s.periodUs;
  if (d > s.periodUs / 2) d -= s.periodUs;
  return d;
}

class MidiClockJackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(platform::rtmidi::findMidiSystem(), platform::rtmidi::MidiSystem::Jack)
        << "run under with_jack_dummy.sh";
    master = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, "master");
    master->openVirtualPort("out");
    input.setTimingListener([this](const platform::MidiTiming& t) {
      std::lock_guard lock(mutex);
      follower.receive(t);
      heard.push_back({t.status, t.arrivalUs, follower.state()});
    });
    input.connectPorts("");
    input.waitIdle();
    ASSERT_GE(input.connectedPorts(), 1u);
  }
  void TearDown() override { input.setTimingListener({}); }

  // Sends bytes at programUs of the program clock and returns when it went.
  // The last stretch is waited for awake: a sleeping thread wakes late on a
  // busy machine, and that would be jitter of the sender, not of MIDI.
  int64_t sendAt(int64_t programUs, std::vector<unsigned char> bytes) {
    constexpr int64_t AWAKE_US = 2000;
    const int64_t now = platform::programClock().nowUs();
    if (programUs - AWAKE_US > now) std::this_thread::sleep_for(std::chrono::microseconds(programUs - AWAKE_US - now));
    while (platform::programClock().nowUs() < programUs) {
    }
    const int64_t sent = platform::programClock().nowUs();
    master->sendMessage(&bytes);
    return sent;
  }
  // Clocks at bpm for beats, the first at t; returns when each went and
  // moves t past the last.
  std::vector<int64_t> playClocks(double& t, double bpm, int beats) {
    std::vector<int64_t> sent;
    for (int i = 0; i < beats * MidiClockFollower::CLOCKS_PER_BEAT; ++i) {
      sent.push_back(sendAt(std::llround(t), {0xF8}));
      t += 60e6 / bpm / MidiClockFollower::CLOCKS_PER_BEAT;
    }
    return sent;
  }
  // What was heard once `expected` messages were, or two seconds passed (a
  // loaded machine may run JACK's period late).
  std::vector<Heard> heardOnce(size_t expected) {
    for (int i = 0; i < 200; ++i) {
      {
        std::lock_guard lock(mutex);
        if (heard.size() >= expected) break;
      }
      std::this_thread::sleep_for(10ms);
    }
    std::lock_guard lock(mutex);
    return heard;
  }

  platform::rtmidi::RtMidiInput input;
  std::unique_ptr<RtMidiOut> master;
  std::mutex mutex;
  MidiClockFollower follower;  // under mutex
  std::vector<Heard> heard;    // under mutex
};

TEST_F(MidiClockJackTest, AClockAt120Then140ReadsWithinATenthOfABpmAndFollowsTheChangeWithinTwoBeats) {
  constexpr int STEADY_BEATS = 12, SETTLE_BEATS = 8, AFTER_BEATS = 12;
  double t = static_cast<double>(platform::programClock().nowUs()) + 20000;
  sendAt(std::llround(t) - 5000, {0xFA});
  std::vector<int64_t> sent = playClocks(t, 120, STEADY_BEATS);
  const std::vector<int64_t> faster = playClocks(t, 140, AFTER_BEATS);
  sent.insert(sent.end(), faster.begin(), faster.end());
  sendAt(std::llround(t), {0xFC});
  const std::vector<Heard> got = heardOnce(sent.size() + 2);

  std::vector<Heard> clocks;
  std::copy_if(got.begin(), got.end(), std::back_inserter(clocks), [](const Heard& h) { return h.status == 0xF8; });
  ASSERT_EQ(clocks.size(), sent.size()) << "every clock arrives";
  ASSERT_EQ(got.front().status, 0xFA);
  ASSERT_EQ(got.back().status, 0xFC);
  EXPECT_FALSE(got.back().state.running);

  const size_t change = STEADY_BEATS * 24;
  double worstSteady120 = 0, worstAfterTwoBeats = 0, worstSteady140 = 0;
  int64_t earliest = INT64_MAX, latest = INT64_MIN, minDelay = INT64_MAX, maxDelay = INT64_MIN;
  for (size_t i = 0; i < clocks.size(); ++i) {
    minDelay = std::min(minDelay, clocks[i].arrivalUs - sent[i]);
    maxDelay = std::max(maxDelay, clocks[i].arrivalUs - sent[i]);
    const BeatState& s = clocks[i].state;
    if (i < SETTLE_BEATS * 24) continue;
    ASSERT_TRUE(s.running) << i;
    // The start made the first clock beat 0: beats fall on every 24th.
    const int64_t late = lateness(s, sent[i - i % 24]);
    earliest = std::min(earliest, late);
    latest = std::max(latest, late);
    if (i < change)
      worstSteady120 = std::max(worstSteady120, std::fabs(s.bpm() - 120));
    else if (i >= change + 2 * 24 && i < change + SETTLE_BEATS * 24)
      worstAfterTwoBeats = std::max(worstAfterTwoBeats, std::fabs(s.bpm() - 140));
    else if (i >= change + SETTLE_BEATS * 24)
      worstSteady140 = std::max(worstSteady140, std::fabs(s.bpm() - 140));
  }
  const auto published = std::count_if(clocks.begin() + 1, clocks.end(), [&](const Heard& h) {
    return !(h.state == (&h - 1)->state);
  });
  std::printf("clock to follower: %.2f to %.2f ms after sending\n", minDelay / 1000.0, maxDelay / 1000.0);
  std::printf("steady 120: off by at most %.3f BPM; 140 from two beats after the change: %.3f BPM, from %d beats: %.3f BPM\n",
              worstSteady120, worstAfterTwoBeats, SETTLE_BEATS, worstSteady140);
  std::printf("beats %.2f to %.2f ms after the clocks that began them were sent; state published %ld times in %zu clocks\n",
              earliest / 1000.0, latest / 1000.0, static_cast<long>(published), clocks.size());
  EXPECT_LT(worstSteady120, 0.1);
  // Two beats after the change the fit has some 40 clocks, late by up to a
  // period each: about 0.15 BPM of scatter, more on a loaded machine, whose
  // sending thread adds jitter of its own.
  EXPECT_LT(worstAfterTwoBeats, 1.0);
  EXPECT_LT(worstSteady140, 0.1);
  // JACK delivers within a period or two of the sending; a sending thread
  // woken late makes a clock's own moment late too, by tens of ms on a busy
  // machine. Which clock a beat falls on is held to the clock in the
  // follower's own tests, on arrival times without a machine's load.
  EXPECT_GE(earliest, -3000);
  EXPECT_LE(latest, 50000);
}

TEST_F(MidiClockJackTest, ContinueFromASongPositionPutsTheBeatsWhereTheSongIs) {
  double t = static_cast<double>(platform::programClock().nowUs()) + 20000;
  playClocks(t, 128, 4);  // running before any start: the tempo is known
  sendAt(std::llround(t) - 3000, {0xFC});
  // Sixteenth 10 is two and a half beats in: the next clock is half a beat
  // before a beat.
  sendAt(std::llround(t) - 2000, {0xF2, 10, 0});
  sendAt(std::llround(t) - 1000, {0xFB});
  const std::vector<int64_t> sent = playClocks(t, 128, 3);
  const std::vector<Heard> got = heardOnce(4 * 24 + 3 + sent.size());
  ASSERT_FALSE(got.empty());
  const BeatState s = got.back().state;
  ASSERT_TRUE(s.running);
  EXPECT_NEAR(s.bpm(), 128.0, 0.25);
  const int64_t late = lateness(s, sent[12]);
  std::printf("after continue from sixteenth 10: beats %.2f ms after the clocks that began them\n", late / 1000.0);
  // The song position counts in sixteenths (six clocks, 117 ms here): a
  // beat put on the wrong one is far outside this, whatever the machine's
  // load adds to the clocks' arrival.
  EXPECT_GE(late, -3000);
  EXPECT_LE(late, 50000);
}

}  // namespace
