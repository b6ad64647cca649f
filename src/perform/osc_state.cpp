/*
 * Reports a performance to OSC subscribers by comparing snapshots. On a tick, OscState builds an
 * OscStateValues from the keymap, publishes the fields that differ from last_, publishes a beat if
 * one has just started, then stores the new snapshot. With no earlier snapshot, or after a new
 * subscription, the comparison gets a null pointer and yields every field. end sends the closing
 * message and clears the snapshot, so a later tick starts afresh.
 */
#include "perform/osc_state.h"

#include <cmath>

#include "beat/beat_grid.h"
#include "perform/blend_mode_words.h"
#include "perform/constants.h"
#include "perform/dik_names.h"
#include "perform/keymap.h"
#include "perform/keymap_state.h"

namespace {

constexpr int QUARTER_NOTES = 4;  // the division that lasts one beat
constexpr int BEATS_PER_BAR = 4;

platform::OscArgument intArgument(int32_t value) {
  platform::OscArgument a;
  a.type = 'i';
  a.i = value;
  return a;
}

platform::OscArgument stringArgument(std::string value) {
  platform::OscArgument a;
  a.type = 's';
  a.s = std::move(value);
  return a;
}

platform::OscMessage message(const char* name, std::vector<platform::OscArgument> arguments) {
  platform::OscMessage m;
  m.address = std::string("/velvamix/state/") + name;
  m.arguments = std::move(arguments);
  return m;
}

std::vector<platform::OscArgument> strings(const std::vector<std::string>& values) {
  std::vector<platform::OscArgument> arguments;
  for (const std::string& v : values) arguments.push_back(stringArgument(v));
  return arguments;
}

}  // namespace

OscStateValues oscStateOf(const Keymap& keymap) {
  OscStateValues v;
  v.performing = true;
  v.bank = keymap.currentBank + 1;
  // The second bound caps the list at KEY_LIST_SIZE names even if layerCount is larger.
  for (uint32_t i = 0; i < keymap.layerCount && i < KEY_LIST_SIZE; ++i) v.layers.push_back(keyText(keymap.layerList[i]));
  for (const int32_t kind : heldEffectKinds(keymap)) v.effects.emplace_back(effectWord(kind));
  v.blend = blendModeWord(keymap.blendMode);
  v.level = keymap.level;
  v.latch = latchModeOn(keymap);
  // Tenths, as the monitor shows it: a clock that drifts by less does not
  // send a message each tick.
  if (tempoSourceOn(keymap) && keymap.beat.running)
    v.tempo = static_cast<float>(std::round(keymap.beat.bpm() * 10.0) / 10.0);
  return v;
}

std::vector<platform::OscMessage> oscStateChanges(const OscStateValues* before, const OscStateValues& now) {
  std::vector<platform::OscMessage> out;
  // Takes a pointer to a member, so one test serves fields of different types; a null before ends
  // the test early and is not dereferenced.
  auto changed = [before, &now](auto member) { return !before || before->*member != now.*member; };
  if (changed(&OscStateValues::performing)) out.push_back(message("performing", {intArgument(now.performing ? 1 : 0)}));
  if (changed(&OscStateValues::bank)) out.push_back(message("bank", {intArgument(now.bank)}));
  // An empty list still goes out, as a message without arguments, which is how a client learns
  // that no layer plays any more.
  if (changed(&OscStateValues::layers)) out.push_back(message("layers", strings(now.layers)));
  if (changed(&OscStateValues::effects)) out.push_back(message("effects", strings(now.effects)));
  if (changed(&OscStateValues::blend)) out.push_back(message("blend", {stringArgument(now.blend)}));
  if (changed(&OscStateValues::level)) out.push_back(message("level", {intArgument(now.level)}));
  if (changed(&OscStateValues::latch)) out.push_back(message("latch", {intArgument(now.latch ? 1 : 0)}));
  if (changed(&OscStateValues::tempo)) {
    platform::OscArgument tempo;
    tempo.type = 'f';
    tempo.f = now.tempo;
    out.push_back(message("tempo", {tempo}));
  }
  return out;
}

platform::OscMessage oscBeatMessage(int32_t beatInBar) { return message("beat", {intArgument(beatInBar)}); }

int32_t beatStartedInTick(const Keymap& keymap) {
  if (!keymap.hasPreviousTick) return 0;
  // Widened before multiplying: in 32 bits, the microseconds would overflow after about 35
  // minutes.
  const int64_t nowUs = int64_t{keymap.tickMs} * 1000;
  if (!divisionStarted(keymap.beat, QUARTER_NOTES, int64_t{keymap.previousTickMs} * 1000, nowUs)) return 0;
  const int64_t beat = divisionIndex(keymap.beat, QUARTER_NOTES, nowUs);
  // Adding a bar before the second remainder handles negative indexes: -1 gives -1, then 3, so
  // beat 4; index 5 gives 1, so beat 2.
  return static_cast<int32_t>((beat % BEATS_PER_BAR + BEATS_PER_BAR) % BEATS_PER_BAR) + 1;
}

void OscState::tick(const Keymap& keymap) {
  OscStateValues now = oscStateOf(keymap);
  // Counts rather than a flag: the server's thread takes subscriptions
  // while this runs, and a count that moved is never missed.
  const size_t subscribers = server_.subscriberCount();
  const uint64_t subscriptions = server_.subscriptions();
  // A falling subscriber count alone resends nothing, while a change in subscriptions does, even
  // when the number of peers stays the same.
  const bool everything = !last_ || subscribers > subscribers_ || subscriptions != subscriptions_;
  subscribers_ = subscribers;
  subscriptions_ = subscriptions;
  for (const platform::OscMessage& m : oscStateChanges(everything ? nullptr : &*last_, now)) server_.publish(m);
  if (const int32_t beat = beatStartedInTick(keymap)) server_.publish(oscBeatMessage(beat));
  // Moved only after publishing, because the comparison above reads last_ through a pointer.
  last_ = std::move(now);
}

void OscState::end() {
  if (!last_) return;
  // Copying the last snapshot and changing one field makes performing the only message sent.
  OscStateValues ended = *last_;
  ended.performing = false;
  for (const platform::OscMessage& m : oscStateChanges(&*last_, ended)) server_.publish(m);
  last_.reset();
}
