/*
 * Drains the OSC server once per tick and turns messages into key records on the keyboard device
 * or into values held for later. feed reads a batch, translates a message, asks recordsFor whether
 * its records fit, then lets act carry it out; batchNext_ and batchCount_ mark what remains for
 * the next tick. act only notes a level, and feed steps toward it after the messages.
 */
#include "perform/osc_feed.h"

#include <utility>

#include "perform/dik_codes.h"
#include "perform/level_steps.h"
#include "perform/midi_map.h"

OscFeed::OscFeed(platform::OscServer& server) : server_(server) {}

OscFeed::~OscFeed() = default;

void OscFeed::discardPending() {
  // A full batch means more may be waiting, so reading goes on until a short one; batch_ is only
  // scratch space here.
  while (server_.readMessages(batch_.data(), batch_.size()) == batch_.size()) {
  }
  batchCount_ = batchNext_ = 0;
  pendingLevel_ = -1;
  tempo_ = 0.0;
}

double OscFeed::takeTempo() { return std::exchange(tempo_, 0.0); }

int OscFeed::takePerform() { return std::exchange(perform_, -1); }

void OscFeed::act(platform::KeyboardDevice& device, const OscAction& action, uint32_t stamp, bool& latchMode) {
  const auto press = [&](uint8_t key) {
    device.addKeyChange(key, true, stamp);
    device.addKeyChange(key, false, stamp);
  };
  switch (action.kind) {
    case OscAction::Kind::KeyDown:
      device.addKeyChange(static_cast<uint8_t>(action.value), true, stamp);
      break;
    case OscAction::Kind::KeyUp:
      device.addKeyChange(static_cast<uint8_t>(action.value), false, stamp);
      break;
    case OscAction::Kind::Bank:
      press(fKeyForBank(action.value));
      break;
    case OscAction::Kind::Tap:
      press(DIK_TAB);
      break;
    case OscAction::Kind::Latch:
      // Caps Lock turns latch mode on and off: pressed only to change it.
      if ((action.value != 0) != latchMode) {
        press(DIK_CAPITAL);
        // Updates feed's own copy, so later messages in the tick compare with the new mode: from
        // off, latch 1, 1, 0 presses Caps Lock twice.
        latchMode = !latchMode;
      }
      break;
    case OscAction::Kind::Level:
      pendingLevel_ = action.value;
      break;
    case OscAction::Kind::Tempo:
      tempo_ = action.bpm;
      break;
    case OscAction::Kind::Perform:
      perform_ = action.value;
      break;
    case OscAction::Kind::Unknown:
      ++ignored_;
      break;
  }
}

// These counts must match the records act adds for each kind, since feed relies on them to stop
// before the buffer is full.
uint32_t OscFeed::recordsFor(const OscAction& action, bool latchMode) {
  switch (action.kind) {
    case OscAction::Kind::KeyDown:
    case OscAction::Kind::KeyUp:
      return 1;
    case OscAction::Kind::Bank:
    case OscAction::Kind::Tap:
      return 2;
    case OscAction::Kind::Latch:
      return (action.value != 0) != latchMode ? 2 : 0;
    default:
      return 0;
  }
}

void OscFeed::feed(platform::KeyboardDevice& device, uint8_t level, bool latchMode, int32_t nowMs) {
  latency_.beginTick();
  for (;;) {
    if (batchNext_ == batchCount_) {
      batchNext_ = 0;
      batchCount_ = server_.readMessages(batch_.data(), batch_.size());
      if (batchCount_ == 0) break;
    }
    const platform::OscMessage& message = batch_[batchNext_];
    const OscAction action = translateOsc(message);
    // What does not fit waits for the next tick, so the order holds.
    if (recordsFor(action, latchMode) > device.freeRecords()) break;
    act(device, action, static_cast<uint32_t>(message.arrivalMs), latchMode);
    latency_.took(message.arrivalMs, nowMs);
    ++batchNext_;
  }
  latency_.endTick();
  if (pendingLevel_ < 0) return;
  // Until the returned level equals the one asked for, pendingLevel_ stays set and the next tick
  // tries again.
  if (stepLevelToward(device, level, pendingLevel_, static_cast<uint32_t>(nowMs)) == pendingLevel_) pendingLevel_ = -1;
}
