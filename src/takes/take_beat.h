#pragma once
#include <cstdint>
#include <vector>

#include "beat/beat_state.h"

// What the beat clock said from a tick on, until the next such change: ms
// from the performance's first tick, the beat with its anchor in µs of the
// program clock of the performance (the take's clock). A clock that does not
// run is kept as BeatState{}.
struct TakeBeat {
  int32_t ms = 0;
  BeatState state;

  bool operator==(const TakeBeat&) const = default;
};

// The beat in force at ms from the first tick: the last change at or before
// it, not running before the first.
BeatState takeBeatAt(const std::vector<TakeBeat>& beats, int64_t ms);
