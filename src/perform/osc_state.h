#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/osc_server.h"

class Keymap;

// What OSC subscribers are told of a performance, as values:
// /velvamix/state/performing i, bank i (1-12), layers (the playing keys'
// names in layer order, as render scripts name keys; no argument when none),
// effects (the held effects' words in the order they were pressed), blend s,
// level i (0-31), latch i, tempo f (BPM in tenths; 0 while no tempo source
// runs a clock).
struct OscStateValues {
  bool performing = false;
  int32_t bank = 1;
  std::vector<std::string> layers;
  std::vector<std::string> effects;
  std::string blend;
  int32_t level = 0;
  bool latch = false;
  float tempo = 0.0F;

  bool operator==(const OscStateValues&) const = default;
};

// The state of a performance playing keymap.
OscStateValues oscStateOf(const Keymap& keymap);

// The messages that bring a subscriber who knew before up to now, in the
// order the struct lists them; every one when before is null, none when
// nothing changed.
std::vector<platform::OscMessage> oscStateChanges(const OscStateValues* before, const OscStateValues& now);

// /velvamix/state/beat i: the beat's number in the bar, 1-4, counted as the
// picture's bar-long divisions count it (beat 1 is where they change).
platform::OscMessage oscBeatMessage(int32_t beatInBar);
// The beat that started in the keymap's last tick, or 0 when none did.
int32_t beatStartedInTick(const Keymap& keymap);

// Tells a performance's state to a server's subscribers: everything when it
// begins and whenever a subscription is taken (a new peer, or one that
// subscribes again after a restart), so a client's buttons light at once;
// then, once per tick, only what changed, and each beat. The tick's thread
// only: publish never waits.
class OscState {
 public:
  explicit OscState(platform::OscServer& server) : server_(server) {}

  // After the keymap's tick (and when the performance begins).
  void tick(const Keymap& keymap);
  // The performance ended: performing 0.
  void end();

 private:
  platform::OscServer& server_;
  std::optional<OscStateValues> last_;
  size_t subscribers_ = 0;
  uint64_t subscriptions_ = 0;
};
