#pragma once
#include <cstdint>

#include "beat/beat_state.h"
#include "platform/keyboard_device.h"

// The two places where a take meets the keymap's poll, as interfaces so the
// keymap knows nothing of takes (the recorder and the autopilot live above it).

// Hears every key record poll hands on, after one tick call per poll, and
// then the beat the tick plays by.
class KeyRecordListener {
 public:
  virtual ~KeyRecordListener() = default;
  // Once per poll, before its records, with the keymap's clock.
  virtual void tick(int32_t nowMs) = 0;
  virtual void record(bool down, uint8_t code) = 0;
  // Once per poll, after its records (a tap among them has moved the beat).
  virtual void beat(const BeatState& state) = 0;
};

// Hands poll the records due at a tick, ahead of the keyboard's, and the
// beat in force then.
class KeyRecordFeed {
 public:
  virtual ~KeyRecordFeed() = default;
  // Called first in every poll, before the clock is read.
  virtual void beginTick() = 0;
  // The records due at nowMs into out, which has room for capacity; their count.
  virtual int collect(int32_t nowMs, platform::KeyEventRecord* out, int capacity) = 0;
  // The beat at nowMs, the time collect was given in the same poll.
  virtual BeatState beat(int32_t nowMs) = 0;
};
