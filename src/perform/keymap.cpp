/*
 * Fills the key table with its preset effect and system keys and looks slots up by bank and code.
 * Presets go into every bank, so a bank switch leaves them in place, while slotAt sees only the
 * current bank.
 */
#include "perform/keymap.h"

#include "clips/clip_player.h"
#include "clips/thumbnail.h"
#include "perform/dik_codes.h"
#include "perform/keyboard_input.h"
#include "perform/midi_feed.h"
#include "perform/osc_feed.h"
#include "perform/ready_players.h"

Keymap::Keymap() = default;
Keymap::~Keymap() = default;

int Keymap::addEffectKey(uint8_t code, int32_t value) {
  for (Bank& bank : slots) {
    // A new slot destroys whatever the code held in that bank, with its clip, player and latch
    // state.
    bank[code] = std::make_unique<KeySlot>();
    bank[code]->makeEffectKey(value);
  }
  return 1;
}

int Keymap::addSystemKey(uint8_t code) {
  for (Bank& bank : slots) {
    bank[code] = std::make_unique<KeySlot>();
    bank[code]->makeSystemKey();
    // Caps Lock is the one system key that starts in latch mode.
    if (code == DIK_CAPITAL) bank[code]->latchMode = true;
  }
  return 1;
}

void Keymap::installPresets() {
  addEffectKey(DIK_LCONTROL, FX_NEGATIVE);
  addEffectKey(DIK_RCONTROL, FX_NEGATIVE);
  addEffectKey(DIK_SPACE, FX_QUAD);
  addEffectKey(DIK_LMENU, BLEND_DIFFERENCE);
  addEffectKey(DIK_RMENU, BLEND_DIFFERENCE);
  addEffectKey(DIK_LSHIFT, BLEND_ALTERNATE);
  addEffectKey(DIK_RSHIFT, BLEND_ALTERNATE);
  addEffectKey(DIK_INSERT, BLEND_BLUE_KEY);
  addEffectKey(DIK_DELETE, FX_STROBE);
  addEffectKey(DIK_RETURN, BLEND_CROSSFADE);
  addEffectKey(DIK_PRIOR, FX_VFLIP);
  addEffectKey(DIK_NEXT, FX_HFLIP);
  addEffectKey(DIK_HOME, FX_TRAIL);

  for (uint8_t code = DIK_F1; code <= DIK_F10; ++code) addSystemKey(code);
  addSystemKey(DIK_F11);
  addSystemKey(DIK_F12);
  addSystemKey(DIK_UP);
  addSystemKey(DIK_DOWN);
  addSystemKey(DIK_CAPITAL);
}

KeySlot* Keymap::slotAt(uint8_t code) const {
  // A bank index out of range counts as an empty key, so callers need only test for null.
  if (currentBank < 0 || currentBank >= BANK_COUNT) return nullptr;
  return slots[currentBank][code].get();
}
