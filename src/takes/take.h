#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "beat/sync_options.h"
#include "perform/blend_mode.h"
#include "perform/constants.h"
#include "takes/take_beat.h"

// One clip entry of the keymap a take was played on: bank 0-11, panel key
// index 0-39, the clip's path.
struct TakeClip {
  int bank = 0;
  int index = 0;
  std::string path;

  bool operator==(const TakeClip&) const = default;
};

// A latch-mode flag pair of one slot that differs from a fresh keymap's.
struct TakeLatch {
  int bank = 0;
  uint8_t code = 0;
  bool latchMode = false;
  bool latched = false;

  bool operator==(const TakeLatch&) const = default;
};

// Where an effect slot of some bank last stood in the effect list; a key
// released in another bank than it was pressed in looks there.
struct TakeEffectPos {
  int bank = 0;
  uint8_t code = 0;
  int32_t pos = 0;

  bool operator==(const TakeEffectPos&) const = default;
};

// A layer listed when the take began: its key in the current bank, the
// moment its clip started, in seconds of the program clock, and the warp of
// a loop that followed the tempo, exactly as its player holds them. An
// unwarped clip plays at its own rate from its start.
struct TakeLayer {
  uint8_t code = 0;
  float startSeconds = 0.0f;
  bool warped = false;
  double speed = 1.0;
  double warpClockSeconds = 0.0;
  double warpPositionSeconds = 0.0;

  bool operator==(const TakeLayer&) const = default;
};

// The performance state when the take began. The defaults are a freshly
// started program's.
struct TakeStart {
  int32_t clockMs = 0;  // the program clock at the first tick
  int32_t bank = 0;
  int32_t blendMode = BLEND_SELF_KEY;
  uint8_t level = DEFAULT_LEVEL;
  uint32_t alternateCounter = 0;
  bool strobeToggle = true;
  SyncOptions sync;  // what played on the beat
  bool bankUsedGiven = false;  // otherwise the banks holding clips are used
  std::array<bool, BANK_COUNT> bankUsed{};
  std::vector<TakeLatch> latches;
  std::vector<TakeEffectPos> effectPositions;
  std::vector<uint8_t> effects;   // the effect list, in order
  std::vector<TakeLayer> layers;  // the layer list, in order

  bool operator==(const TakeStart&) const = default;
};

// One key record the keymap received, at the time of the tick that delivered
// it: ms from the performance's first tick.
struct TakeEvent {
  int32_t ms = 0;
  bool down = false;
  uint8_t code = 0;

  bool operator==(const TakeEvent&) const = default;
};

// A performance as it was played: enough to play it again, tick for tick.
// The sound heard while a take was played, recorded beside it: the file, the
// moment its first sample was heard (µs of the program clock, the device's
// reported latency already taken off), that latency as it was reported, and
// where the sound stops when the device failed or vanished (ms from the
// take's first tick; -1 when it ran to the end).
struct TakeSound {
  std::string path;
  int64_t firstSampleUs = 0;
  int64_t latencyUs = 0;
  int32_t endsMs = -1;

  bool operator==(const TakeSound&) const = default;
};

struct Take {
  std::string keymapName;  // the file name of the keymap, "" when it had none
  std::vector<TakeClip> clips;
  TakeStart start;
  std::vector<TakeEvent> events;  // in time order
  std::vector<TakeBeat> beats;    // in time order, one change per tick at most
  std::optional<TakeSound> sound;  // none: the take is silent
  int32_t lengthMs = 0;           // from the first tick to the last

  bool operator==(const Take&) const = default;

  // The time of the last event, 0 without events.
  int32_t lastEventMs() const { return events.empty() ? 0 : events.back().ms; }
};
