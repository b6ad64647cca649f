#include <array>

#include "beat/beat_clock.h"
#include "perform/dik_codes.h"
#include "perform/key_record_taps.h"
#include "perform/keyboard_input.h"
#include "perform/key_slot.h"
#include "perform/keymap.h"
#include "perform/midi_feed.h"
#include "perform/osc_feed.h"
#include "platform/clock.h"

int Keymap::openKeyboard(platform::InstanceHandle instance, platform::WindowHandle window,
                         platform::InputBackend* backend) {
  reconcileLayers();
  polledSinceOpen = false;
  hasPreviousTick = false;
  keyboard = std::make_unique<KeyboardInput>();
  keyboard->init(instance, window, backend);  // a keyboard that failed simply delivers nothing
  return 1;
}

int Keymap::closeKeyboard() {
  releaseHeldKeys();
  keyboard.reset();
  return 1;
}

int Keymap::openMidi(platform::MidiInput& input, const MidiMap& map) {
  midiFeed = std::make_unique<MidiFeed>(input, map);
  midiFeed->discardPending();
  return 1;
}

int Keymap::closeMidi() {
  midiFeed.reset();
  return 1;
}

int Keymap::openOsc(platform::OscServer& server) {
  oscFeed = std::make_unique<OscFeed>(server);
  oscFeed->discardPending();
  return 1;
}

int Keymap::closeOsc() {
  oscFeed.reset();
  return 1;
}

int Keymap::poll() {
  if (!keyboard) return 1;
  // A replay's first tick sets the clock it plays by; then one time for the
  // whole tick, so the feed, the take and the autopilot agree.
  if (autopilot) autopilot->beginTick();
  const int32_t now = (clock ? *clock : platform::programClock()).nowMs();
  hasPreviousTick = polledSinceOpen;
  previousTickMs = tickMs;
  tickMs = now;
  polledSinceOpen = true;
  if (midiFeed && keyboard->device) midiFeed->feed(*keyboard->device, level, now);
  if (oscFeed && keyboard->device) {
    const KeySlot* caps = slotAt(DIK_CAPITAL);
    oscFeed->feed(*keyboard->device, level, caps && caps->latched, now);
    // A told tempo goes to the taps, live only, as Tab does.
    const double bpm = oscFeed->takeTempo();
    if (bpm > 0.0 && beatClock && !autopilot) beatClock->setTapTempo(bpm, static_cast<int64_t>(now) * 1000);
  }
  std::array<platform::KeyEventRecord, INPUT_BUFFER_SIZE> records;
  int count = 0;
  if (recorder) recorder->tick(now);
  if (autopilot) count = autopilot->collect(now, records.data(), INPUT_BUFFER_SIZE);
  // The device keeps what does not fit for the next tick.
  if (count < INPUT_BUFFER_SIZE) count += keyboard->readEvents(records.data() + count, INPUT_BUFFER_SIZE - count);
  for (int i = 0; i < count; ++i) {
    uint8_t code = static_cast<uint8_t>(records[i].dwOfs & 0xFF);
    const bool down = (records[i].dwData & platform::KEY_DOWN_BIT) != 0;
    if (recorder) recorder->record(down, code);
    // Tab taps the tempo, live only: a replay plays by the take's beat.
    if (down && code == DIK_TAB && beatClock && !autopilot) beatClock->tap(static_cast<int64_t>(now) * 1000);
    held[code] = down;
    if (down)
      keyDown(code);
    else
      keyUp(code);
  }
  beat = autopilot ? autopilot->beat(now) : beatClock ? beatClock->state() : BeatState{};
  if (recorder) recorder->beat(beat);
  return 1;
}
