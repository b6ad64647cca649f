#pragma once
#include <cstdint>

#include "beat/beat_state.h"

// The integer rules that put pictures on the beat. A division of n (1, 2,
// 4, 8, 16) lasts 4 / n beats; division k of a state starts at
// anchorUs + k * periodUs * 4 / n, computed as
//   k(t) = floor((t - anchorUs) * n / (4 * periodUs))
// with whole microseconds, so live and rendered ticks agree.

// The division t falls in (negative before the anchor).
int64_t divisionIndex(const BeatState& beat, int division, int64_t tUs);

// Whether a division of the state starts in (previousUs, nowUs]: the first
// tick at or after each division start. Never while the clock stops.
bool divisionStarted(const BeatState& beat, int division, int64_t previousUs, int64_t nowUs);

// The beat lamp: lit from each beat for a quarter of it (the first
// sixteenth note). Never while the clock stops.
bool beatLampLit(const BeatState& beat, int64_t tUs);

// The loops that follow the tempo: the speed that makes a clip of
// clipSeconds span the power of two beats nearest its own length, or 1.0
// when that speed falls outside LOOP_SPEED_MIN..LOOP_SPEED_MAX, when the
// clock stops or the clip has no length.
constexpr double LOOP_SPEED_MIN = 0.7;
constexpr double LOOP_SPEED_MAX = 1.4;
double loopSpeed(const BeatState& beat, double clipSeconds);
