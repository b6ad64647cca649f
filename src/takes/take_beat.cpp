/*
 * Binary search over changes sorted by ms: the one just before the first later change is in force.
 */
#include "takes/take_beat.h"

#include <algorithm>

BeatState takeBeatAt(const std::vector<TakeBeat>& beats, int64_t ms) {
  const auto after = std::upper_bound(beats.begin(), beats.end(), ms,
                                      [](int64_t at, const TakeBeat& beat) { return at < beat.ms; });
  return after == beats.begin() ? BeatState{} : std::prev(after)->state;
}
