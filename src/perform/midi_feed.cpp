/*
 * Turns queued MIDI messages into key records on the keyboard device, stamped with their arrival
 * time. Each message goes through translateMidi; keys, banks and taps are queued at once, while a
 * level only sets a target that is worked off after the loop and, if need be, in later ticks.
 */
#include "perform/midi_feed.h"

#include <utility>

#include "perform/dik_codes.h"
#include "perform/level_steps.h"

MidiFeed::MidiFeed(platform::MidiInput& input, MidiMap map) : input_(input), map_(std::move(map)) {}

MidiFeed::~MidiFeed() = default;

void MidiFeed::discardPending() {
  // A full batch may mean that more is waiting, so reading goes on until one comes back short.
  while (input_.readMessages(batch_.data(), batch_.size()) == batch_.size()) {
  }
  pendingLevel_ = -1;
}

void MidiFeed::feed(platform::KeyboardDevice& device, uint8_t level, int32_t nowMs) {
  // Everything queued is taken now: a burst larger than the keyboard buffer
  // overflows it as a burst of keys would, instead of trickling in late.
  size_t count = 0;
  latency_.beginTick();
  while ((count = input_.readMessages(batch_.data(), batch_.size())) > 0) {
    for (size_t i = 0; i < count; ++i) {
      const platform::MidiMessage& message = batch_[i];
      const uint32_t stamp = static_cast<uint32_t>(message.arrivalMs);
      const MidiAction action = translateMidi(map_, message);
      switch (action.kind) {
        case MidiAction::Kind::KeyDown:
          device.addKeyChange(action.value, true, stamp);
          break;
        case MidiAction::Kind::KeyUp:
          device.addKeyChange(action.value, false, stamp);
          break;
        case MidiAction::Kind::Bank:
          device.addKeyChange(fKeyForBank(action.value), true, stamp);
          device.addKeyChange(fKeyForBank(action.value), false, stamp);
          break;
        case MidiAction::Kind::Tap:
          device.addKeyChange(DIK_TAB, true, stamp);
          device.addKeyChange(DIK_TAB, false, stamp);
          break;
        case MidiAction::Kind::Level:
          // A later level message replaces an earlier one, so only the last target of the tick is
          // stepped toward.
          pendingLevel_ = action.value;
          break;
        case MidiAction::Kind::None:
          break;
      }
      latency_.took(message.arrivalMs, nowMs);
    }
    if (count < batch_.size()) break;
  }
  latency_.endTick();

  if (pendingLevel_ < 0) return;
  // Runs after the loop so that the steps use only the room the other records left. A target not
  // reached stays pending, and the next tick starts again from the level it is given.
  const int reached = stepLevelToward(device, level, pendingLevel_, static_cast<uint32_t>(nowMs));
  if (reached == pendingLevel_) pendingLevel_ = -1;
}
