#include "perform/keymap.h"

#include "clips/clip_player.h"
#include "clips/thumbnail.h"
#include "perform/dik_codes.h"
#include "perform/keyboard_input.h"
#include "perform/midi_feed.h"

Keymap::Keymap() = default;
Keymap::~Keymap() = default;

int Keymap::addEffectKey(uint8_t code, int32_t value) {
  for (Bank& bank : slots) {
    bank[code] = std::make_unique<KeySlot>();
    bank[code]->makeEffectKey(value);
  }
  return 1;
}

int Keymap::addSystemKey(uint8_t code) {
  for (Bank& bank : slots) {
    bank[code] = std::make_unique<KeySlot>();
    bank[code]->makeSystemKey();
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

// Rows 1..0, Q..P, A..; and Z../ sit at codes 2, 16, 30 and 44.
uint8_t Keymap::keyCodeForIndex(int index) {
  const unsigned i = static_cast<unsigned>(index);
  if (i < 10) return static_cast<uint8_t>(i + 2);
  if (i < 20) return static_cast<uint8_t>(i + 6);
  if (i < 30) return static_cast<uint8_t>(i + 10);
  if (i < 40) return static_cast<uint8_t>(i + 14);
  return 0;
}

int Keymap::indexForKeyCode(uint8_t code) {
  if (code >= 2 && code <= 11) return code - 2;
  if (code >= 16 && code <= 25) return code - 6;
  if (code >= 30 && code <= 39) return code - 10;
  if (code >= 44 && code <= 53) return code - 14;
  return -1;
}

KeySlot* Keymap::slotAt(uint8_t code) const {
  if (currentBank < 0 || currentBank >= BANK_COUNT) return nullptr;
  return slots[currentBank][code].get();
}
