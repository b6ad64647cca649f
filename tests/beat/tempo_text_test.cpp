/*
 * Checks the tempo text of a beat state: BPM rounded to one decimal, so 174.96 gives 175.0 and
 * 99.94 gives 99.9, and dashes while not running.
 */
#include <gtest/gtest.h>

#include "beat/tempo_text.h"

namespace {

TEST(TempoText, TenthsWithAPointOrDashes) {
  const struct {
    BeatState beat;
    const char* text;
  } cases[] = {
      {BeatState{true, 0, 468750}, "128.0 BPM"},
      {BeatState{true, 0, beatPeriodUs(174.96)}, "175.0 BPM"},
      {BeatState{true, 0, beatPeriodUs(99.94)}, "99.9 BPM"},
      {BeatState{true, 0, MAX_BEAT_PERIOD_US}, "20.0 BPM"},
      {BeatState{false, 0, 468750}, "--- BPM"},
  };
  for (const auto& c : cases) EXPECT_EQ(tempoText(c.beat), c.text);
}

}  // namespace
