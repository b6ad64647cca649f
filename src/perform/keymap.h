#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "beat/beat_state.h"
#include "perform/blend_mode.h"
#include "perform/constants.h"
#include "perform/key_slot.h"
#include "perform/panel_key_codes.h"
#include "platform/handles.h"
#include "platform/keyboard_device.h"
#include "platform/services.h"

class BeatClock;
class ClipPlayer;
class KeyboardInput;
class KeyRecordFeed;
class KeyRecordListener;
class KeymapHooks;
class MidiFeed;
class OscFeed;
class MidiMap;
class ReadyPlayers;
namespace platform {
class MidiInput;
class OscServer;
}

// The instrument's whole set-up (12 banks of key slots) and its live
// performance state.
class Keymap {
 public:
  Keymap();
  virtual ~Keymap();
  Keymap(const Keymap&) = delete;
  Keymap& operator=(const Keymap&) = delete;

  using Bank = std::array<std::unique_ptr<KeySlot>, SLOT_TABLE_SIZE>;

  std::unique_ptr<KeyboardInput> keyboard;
  // MIDI played into the keyboard's buffer; only during a performance.
  std::unique_ptr<MidiFeed> midiFeed;
  std::unique_ptr<OscFeed> oscFeed;
  // The clock the clips of a performance play by; null for the program clock.
  platform::Clock* clock = nullptr;
  // The live beat clock Tab taps and each poll reads; none: no beat.
  BeatClock* beatClock = nullptr;
  // The tick poll last ran: its time on the keymap's clock, the one before
  // (hasPreviousTick is false in a performance's first tick), and the beat
  // it plays by (from the beat clock, or from the take in a replay).
  int32_t tickMs = 0;
  int32_t previousTickMs = 0;
  bool hasPreviousTick = false;
  BeatState beat;
  // Whether poll has run since the keyboard opened: the next tick has one
  // before it.
  bool polledSinceOpen = false;
  std::array<Bank, BANK_COUNT> slots;
  int32_t currentBank = 0;
  uint32_t layerCount = 0;
  std::array<uint8_t, KEY_LIST_SIZE> layerList{};
  uint32_t effectCount = 0;
  std::array<uint8_t, KEY_LIST_SIZE> effectList{};
  int32_t blendMode = BLEND_SELF_KEY;
  std::array<bool, BANK_COUNT> bankUsed{};
  bool dirty = false;
  uint8_t level = DEFAULT_LEVEL;
  // The keys whose key-down poll handed on and whose key-up has not come.
  std::array<bool, SLOT_TABLE_SIZE> held{};

  // While set, poll hands every key record it passes on to the recorder (a
  // take being recorded), with the beat of each tick, and plays the
  // autopilot's records (a take being replayed) ahead of the keyboard's; the
  // autopilot's beat then rules and Tab taps nothing. Not owned.
  KeyRecordListener* recorder = nullptr;
  KeyRecordFeed* autopilot = nullptr;

  // The players of the current bank's clips opened ahead during a
  // performance (perform/keymap_ready.cpp); null otherwise.
  std::unique_ptr<ReadyPlayers> readyPlayers;

  // Thumbnail builder, repaints and wait cursor; not owned, may be null.
  KeymapHooks* hooks = nullptr;

  // Presets.
  int addEffectKey(uint8_t code, int32_t value);
  int addSystemKey(uint8_t code);
  // The 13 effect/blend-mode keys, then the 15 system keys, in their order.
  void installPresets();

  // Panel key index 0..39 to its key code; 0 for any other index.
  static uint8_t keyCodeForIndex(int index) { return panelKeyCode(index); }
  // The panel key index of a code, or -1 when the code is not a panel key.
  static int indexForKeyCode(uint8_t code) { return panelKeyIndex(code); }

  // Editing.
  int assignClip(uint8_t code, const std::string& path);
  int autoPlaceClip(const std::string& path);
  int hasSlot(uint8_t code) const;
  int moveSlot(uint8_t destination, uint8_t source);
  int swapSlots(uint8_t codeA, uint8_t codeB);
  int deleteSlot(uint8_t code);
  int freeKeyCount() const;
  // The panel keys of bank that hold a clip; 0 for a bank outside 0..11.
  int clipCount(int bank) const;
  int clearBankFlags();
  int refreshSlot(int bank, uint8_t code);
  int rebuildThumbnails();

  // The keyboard during a performance (perform/keymap_keyboard.cpp), bound
  // to the window of the performance; its device comes from backend.
  int openKeyboard(platform::InstanceHandle instance, platform::WindowHandle window,
                   platform::InputBackend* backend = platform::services().input);
  // Ends the performance's keyboard; the keys it still holds let go first
  // (releaseHeldKeys).
  int closeKeyboard();
  // MIDI from input, translated by map, for the performance about to start;
  // what arrived before is dropped.
  int openMidi(platform::MidiInput& input, const MidiMap& map);
  int closeMidi();
  // OSC from server, the same way; what arrived before is dropped.
  int openOsc(platform::OscServer& server);
  int closeOsc();
  int poll();

  // Readying players ahead (perform/keymap_ready.cpp): start opens the
  // current bank's clips on a thread of its own, readyCurrentBank follows a
  // bank switch, stop joins the thread and closes what is ready.
  void startReadying(int cap);
  void readyCurrentBank();
  void stopReadying();

  // Key handling (perform/keymap_keys.cpp).
  int keyDown(uint8_t code);
  int keyUp(uint8_t code);
  int pressKey(uint8_t code);
  int releaseKey(uint8_t code);
  int layerPlayers(uint32_t& count, std::array<ClipPlayer*, KEY_LIST_SIZE>& players) const;
  int effectValues(uint32_t& count, std::array<int32_t, KEY_LIST_SIZE>& values) const;
  // F-key bank switch: stops every listed layer, then makes bank current.
  void switchBank(int bank);
  // Caps Lock press and release actions.
  void latchOn();
  void latchOff();
  // Lets go of the effect and blend-mode keys still held, as their key-ups
  // would, and forgets every hold: a key whose key-up will never come (the
  // keyboard is closing) is not held in the next performance. Latched keys
  // and playing clips stay as they are. Returns the number of keys let go.
  int releaseHeldKeys();

  // Brings layer state left over from an earlier performance or from editing
  // in line before a performance starts: list entries that do not name a
  // playing slot of the current bank are dropped (the list closes up), and
  // every playing slot of any bank that the list does not name is stopped.
  // A consistent state is left as it is. Returns the number of corrections
  // (entries dropped, positions fixed, slots stopped); 0 when consistent.
  int reconcileLayers();

  // The slot of the current bank at code, or nullptr.
  KeySlot* slotAt(uint8_t code) const;
};
