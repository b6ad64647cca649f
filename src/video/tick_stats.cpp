/*
 * Keeps a performance's running tick counts: reset starts them at a given time, record adds one
 * finished tick, and tickSummary words the totals.
 */
#include "video/tick_stats.h"

#include "video/stage_texts.h"

// nowUs must land in the fifth field, secondStartUs, so this list follows the order of the
// struct's fields.
void TickStats::reset(int64_t nowUs) { *this = TickStats{0, 0, 0, 0, nowUs, 0}; }

void TickStats::record(int64_t startUs, int64_t endUs, int64_t intervalUs) {
  const int64_t took = endUs - startUs;
  ++frames;
  // With an interval of 0 no tick counts as late.
  if (intervalUs > 0 && took > intervalUs) ++lateFrames;
  if (took > longestUs) longestUs = took;
  ++framesThisSecond;
  const int64_t span = endUs - secondStartUs;
  if (span >= 1000000) {
    // Adding half the span rounds to nearest: 60 ticks in 1008000 us are 59.5 a second and give
    // 60.
    framesPerSecond = static_cast<int>((int64_t{framesThisSecond} * 1000000 + span / 2) / span);
    framesThisSecond = 0;
    secondStartUs = endUs;
  }
}

std::string tickSummary(const TickStats& stats) { return stageTexts::summary(stats.frames, stats.lateFrames, stats.longestUs); }
