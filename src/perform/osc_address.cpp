/*
 * Turns one received OSC message into an OscAction and keeps no state between calls. translateOsc
 * strips the common prefix, picks a branch by the rest of the address, and hands keys and levels
 * to helpers that check argument count, type and range. A check that fails returns a default
 * OscAction, whose kind is Unknown, so callers need no separate error path.
 */
#include "perform/osc_address.h"

#include <cmath>
#include <string_view>

#include "beat/beat_state.h"
#include "perform/constants.h"
#include "perform/dik_names.h"

namespace {

constexpr std::string_view PREFIX = "/velvamix/";
constexpr std::string_view KEY_PREFIX = "key/";

OscAction act(OscAction::Kind kind, int value = 0) {
  OscAction a;
  a.kind = kind;
  a.value = value;
  return a;
}

// The size is tested first, so arguments[0] is read only when it exists.
bool oneArgument(const platform::OscMessage& m, char type) {
  return m.arguments.size() == 1 && m.arguments[0].type == type;
}

// An int 0/1 argument, or -1.
int flag(const platform::OscMessage& m) {
  if (!oneArgument(m, 'i')) return -1;
  const int32_t v = m.arguments[0].i;
  return v == 0 || v == 1 ? v : -1;
}

OscAction key(std::string_view name, const platform::OscMessage& m) {
  // Only names and 0x codes: a bare number in an address is too easy to
  // mistake for a digit key.
  std::optional<uint8_t> code = dikCodeForName(name);
  // The size test asks for at least one character after 0x before parseKey sees the name.
  if (!code && name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) code = parseKey(name);
  if (!code || *code == 0 || m.arguments.size() != 1) return {};
  const platform::OscArgument& a = m.arguments[0];
  bool down = false;
  if (a.type == 'i') {
    down = a.i != 0;
  } else if (a.type == 'f' && std::isfinite(a.f)) {
    // Exactly 0.5 is a release; NaN and the infinities fall to the branch below and give Unknown.
    down = a.f > 0.5F;
  } else {
    return {};
  }
  return act(down ? OscAction::Kind::KeyDown : OscAction::Kind::KeyUp, *code);
}

OscAction level(const platform::OscMessage& m) {
  if (oneArgument(m, 'i')) {
    const int32_t v = m.arguments[0].i;
    // An int is a level as it stands, while a float is a fraction of MAX_LEVEL: int 1 gives level
    // 1, float 1.0 gives MAX_LEVEL.
    if (v >= 0 && v <= MAX_LEVEL) return act(OscAction::Kind::Level, v);
  } else if (oneArgument(m, 'f')) {
    const float v = m.arguments[0].f;
    if (std::isfinite(v) && v >= 0.0F && v <= 1.0F)
      return act(OscAction::Kind::Level, static_cast<int>(std::lround(v * MAX_LEVEL)));
  }
  return {};
}

}  // namespace

OscAction translateOsc(const platform::OscMessage& message) {
  std::string_view address = message.address;
  if (address.substr(0, PREFIX.size()) != PREFIX) return {};
  address.remove_prefix(PREFIX.size());
  if (address.substr(0, KEY_PREFIX.size()) == KEY_PREFIX) return key(address.substr(KEY_PREFIX.size()), message);
  if (address == "bank") {
    if (oneArgument(message, 'i') && message.arguments[0].i >= 1 && message.arguments[0].i <= 12)
      return act(OscAction::Kind::Bank, message.arguments[0].i - 1);
    return {};
  }
  if (address == "level") return level(message);
  if (address == "latch") {
    const int v = flag(message);
    return v < 0 ? OscAction{} : act(OscAction::Kind::Latch, v);
  }
  if (address == "perform") {
    const int v = flag(message);
    return v < 0 ? OscAction{} : act(OscAction::Kind::Perform, v);
  }
  if (address == "tap") return message.arguments.empty() ? act(OscAction::Kind::Tap) : OscAction{};
  if (address == "tempo") {
    if (!oneArgument(message, 'f')) return {};
    const double bpm = message.arguments[0].f;
    // NaN compares false with both limits, so without isfinite it would pass as a tempo.
    if (!std::isfinite(bpm) || bpm < MIN_BPM || bpm > MAX_BPM) return {};
    OscAction a = act(OscAction::Kind::Tempo);
    a.bpm = bpm;
    return a;
  }
  return {};
}
