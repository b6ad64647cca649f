/*
 * Checks the lines describePerformance writes below the latch line: a tempo line comes before the
 * frame-rate line only when the keymap has a beat clock whose source is on. The keymap, beat and
 * tick time are set by hand, so no performance has to run.
 */
#include <gtest/gtest.h>

#include <string>

#include "beat/beat_clock.h"
#include "perform/keymap.h"
#include "video/performance_state.h"
#include "video/tick_stats.h"

namespace {

// The monitor's lines after the latch line, in the texts' source form.
std::string tailOf(const std::string& text) {
  const size_t latch = text.find("ラッチ");
  // Without a latch line both searches give npos, and npos + 1 is 0, so the whole text comes back
  // and shows in the failure.
  return text.substr(text.find('\n', latch) + 1);
}

TEST(PerformanceState, TheTempoLineShowsWhileTheBeatClockHasASource) {
  Keymap keymap;
  TickStats stats;
  stats.framesPerSecond = 60;
  EXPECT_EQ(tailOf(describePerformance(keymap, stats).text), "60 フレーム/秒、遅れ 0") << "no beat clock";

  BeatClock clock;
  keymap.beatClock = &clock;
  EXPECT_EQ(tailOf(describePerformance(keymap, stats).text), "60 フレーム/秒、遅れ 0") << "the source is off";

  // At 128 BPM a beat lasts 60000000 / 128 = 468750 us. Tick 1100 ms is 100000 us into it (0.21)
  // and shows the filled dot; 1120 ms is 0.26 in and shows the hollow one.
  const struct {
    TempoSource source;
    BeatState beat;
    int32_t tickMs;
    const char* line;
  } cases[] = {
      {TempoSource::TAP, BeatState{true, 1000000, 468750}, 1100, "テンポ: 128.0 BPM (タップ) ●"},
      {TempoSource::TAP, BeatState{true, 1000000, 468750}, 1120, "テンポ: 128.0 BPM (タップ) ○"},
      {TempoSource::MIDI, BeatState{true, 0, beatPeriodUs(174.96)}, 0, "テンポ: 175.0 BPM (MIDIクロック) ●"},
      {TempoSource::AUDIO, BeatState{true, 0, beatPeriodUs(99.94)}, 200, "テンポ: 99.9 BPM (音声入力) ○"},
      {TempoSource::AUDIO, BeatState{false, 0, 500000}, 0, "テンポ: --- BPM (音声入力) ○"},
  };
  for (const auto& c : cases) {
    clock.setSource(c.source);
    keymap.beat = c.beat;
    keymap.tickMs = c.tickMs;
    EXPECT_EQ(tailOf(describePerformance(keymap, stats).text), std::string(c.line) + "\n60 フレーム/秒、遅れ 0");
  }
}

}  // namespace
