#pragma once
#include <array>
#include <cstdint>

#include "perform/arrival_latency.h"
#include "perform/midi_map.h"
#include "platform/keyboard_device.h"
#include "platform/midi_input.h"

// MIDI during a performance: once per frame tick, just before the keyboard
// is read, the messages that arrived since the last tick become key records
// in the keyboard's own buffer, so they take the same path (and the same
// limit of INPUT_BUFFER_SIZE records per tick) as struck keys.
//
// A fader does not jump the level: it sets a target that is reached with
// Up and Down presses, as many per tick as the buffer has room for, so a
// fast fader move never crowds out the notes of the same tick.
class MidiFeed {
 public:
  MidiFeed(platform::MidiInput& input, MidiMap map);
  virtual ~MidiFeed();
  MidiFeed(const MidiFeed&) = delete;
  MidiFeed& operator=(const MidiFeed&) = delete;

  // Throws away what arrived while no performance ran.
  void discardPending();
  // level is the keymap's level now; nowMs the tick's time.
  void feed(platform::KeyboardDevice& device, uint8_t level, int32_t nowMs);

  const MidiMap& map() const { return map_; }
  // The level a fader asked for and that is not reached yet, or -1.
  int pendingLevel() const { return pendingLevel_; }
  // Arrival to the tick that took it, over the messages of the last tick
  // that had any, and over the whole performance.
  int32_t lastLatencyMs() const { return latency_.lastMs(); }
  int32_t maxLatencyMs() const { return latency_.maxMs(); }

 private:
  static constexpr size_t BATCH = 64;

  platform::MidiInput& input_;
  MidiMap map_;
  std::array<platform::MidiMessage, BATCH> batch_{};
  int pendingLevel_ = -1;
  ArrivalLatency latency_;
};
