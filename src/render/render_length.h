#pragma once
#include <cstdint>
#include <string>

#include "takes/take.h"

// A render of a take that is not given a frame count runs as long as the
// take; past this it is refused rather than run for days.
constexpr int64_t MAX_UNASKED_RENDER_MS = 24LL * 60 * 60 * 1000;

// How far a take's render runs without a frame count, in ms from the first
// tick: one second past its last event, but not past where the program
// clock would overflow.
int64_t takeRenderMs(const Take& take);
// Whether that is more than MAX_UNASKED_RENDER_MS, so a frame count must be
// asked for.
bool takeRenderNeedsFrameCount(const Take& take);

// How long frames ticks at fps play, in ms.
int64_t renderDurationMs(uint64_t frames, int fps);
// A length as people say it: "2.5 seconds", "40 seconds", "3 minutes 20
// seconds", "24 hours 30 minutes", "596 hours" (rounded down; below 100 of
// its largest unit the next one is named too).
std::string durationText(int64_t ms);
