#include "perform/osc_feed.h"

#include <utility>

#include "perform/dik_codes.h"
#include "perform/level_steps.h"
#include "perform/midi_map.h"

OscFeed::OscFeed(platform::OscServer& server) : server_(server) {}

OscFeed::~OscFeed() = default;

void OscFeed::discardPending() {
  while (server_.readMessages(batch_.data(), batch_.size()) == batch_.size()) {
  }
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

void OscFeed::feed(platform::KeyboardDevice& device, uint8_t level, bool latchMode, int32_t nowMs) {
  size_t count = 0;
  latency_.beginTick();
  while ((count = server_.readMessages(batch_.data(), batch_.size())) > 0) {
    for (size_t i = 0; i < count; ++i) {
      const platform::OscMessage& message = batch_[i];
      act(device, translateOsc(message), static_cast<uint32_t>(message.arrivalMs), latchMode);
      latency_.took(message.arrivalMs, nowMs);
    }
    if (count < batch_.size()) break;
  }
  latency_.endTick();
  if (pendingLevel_ < 0) return;
  if (stepLevelToward(device, level, pendingLevel_, static_cast<uint32_t>(nowMs)) == pendingLevel_) pendingLevel_ = -1;
}
