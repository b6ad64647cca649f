#include "takes/take_recorder.h"

#include <utility>

#include "perform/keymap.h"
#include "takes/take_state.h"

namespace {
// A few minutes of busy playing before the vector first grows.
constexpr size_t RESERVED_EVENTS = 16384;
// A new tempo every beat for an hour at 180 BPM.
constexpr size_t RESERVED_BEATS = 11000;
}  // namespace

void TakeRecorder::begin(const Keymap& keymap, const std::string& keymapName, uint32_t alternateCounter,
                         bool strobeToggle, const SyncOptions& sync) {
  take_ = Take();
  take_.keymapName = keymapName;
  take_.clips = takeClipsOf(keymap);
  take_.start = takeStartOf(keymap);
  take_.start.alternateCounter = alternateCounter;
  take_.start.strobeToggle = strobeToggle;
  take_.start.sync = sync;
  take_.events.reserve(RESERVED_EVENTS);
  take_.beats.reserve(RESERVED_BEATS);
  recording_ = true;
  ticked_ = false;
  tickMs_ = 0;
  beat_ = BeatState();
}

void TakeRecorder::tick(int32_t nowMs) {
  if (!recording_) return;
  if (!ticked_) {
    ticked_ = true;
    take_.start.clockMs = nowMs;
  }
  // A clock that went back (it never should) keeps the times in order.
  const int64_t since = static_cast<int64_t>(nowMs) - take_.start.clockMs;
  if (since > tickMs_) tickMs_ = static_cast<int32_t>(since);
  take_.lengthMs = tickMs_;
}

void TakeRecorder::record(bool down, uint8_t code) {
  if (!recording_ || !ticked_) return;
  take_.events.push_back({tickMs_, down, code});
}

void TakeRecorder::beat(const BeatState& state) {
  if (!recording_ || !ticked_) return;
  const BeatState kept = state.running ? state : BeatState();
  if (kept == beat_) return;
  beat_ = kept;
  take_.beats.push_back({tickMs_, kept});
}

bool TakeRecorder::finish(Take& out) {
  if (!recording_) return false;
  recording_ = false;
  if (take_.events.empty()) {
    take_ = Take();
    return false;
  }
  take_.events.shrink_to_fit();
  take_.beats.shrink_to_fit();
  out = std::move(take_);
  take_ = Take();
  return true;
}
