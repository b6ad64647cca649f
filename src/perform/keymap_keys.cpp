#include "clips/clip_player.h"
#include "perform/dik_codes.h"
#include "perform/keymap.h"

namespace {

// After the entry at `from` was cleared, moves every later entry down one
// place; positions follow their slots. In the layer list only playing slots
// move.
template <typename PositionOf>
void closeGap(const Keymap& keymap, std::array<uint8_t, KEY_LIST_SIZE>& list, int from,
              bool playingOnly, PositionOf positionOf) {
  for (int i = from; i < KEY_LIST_SIZE - 1; ++i) {
    if (list[i] != 0) continue;
    const uint8_t next = list[i + 1];
    if (next == 0) continue;
    KeySlot* slot = keymap.slotAt(next);
    if (!slot || (playingOnly && !slot->playing)) continue;
    list[i] = next;
    positionOf(*slot) = i;
    list[i + 1] = 0;
  }
}

void stopListedLayers(Keymap& keymap) {
  for (uint8_t code : keymap.layerList) {
    if (code == 0) continue;
    if (KeySlot* slot = keymap.slotAt(code)) {
      slot->playing = false;
      slot->updatePlayer(keymap.clock, keymap.readyPlayers.get());
    }
  }
  keymap.layerCount = 0;
  keymap.layerList.fill(0);
}

// The release action of an effect or blend-mode key.
void releaseEffect(Keymap& keymap, KeySlot& slot, uint8_t code) {
  const int32_t value = slot.value;
  if (isEffectValue(value)) {
    // Only the key's own entry goes: a key whose entry was dropped by latch
    // on/off, that found the list full, or whose key-down came before full
    // screen began, must not take another key's effect with it.
    if (keymap.effectCount > 0 && keymap.effectList[slot.effectPos] == code) {
      keymap.effectList[slot.effectPos] = 0;
      closeGap(keymap, keymap.effectList, slot.effectPos, false,
               [](KeySlot& s) -> int32_t& { return s.effectPos; });
      --keymap.effectCount;
    }
  } else if (isBlendModeValue(value)) {
    // Back to the default, even while another blend-mode key is held.
    keymap.blendMode = BLEND_SELF_KEY;
  }
}

void clearEffects(Keymap& keymap) {
  keymap.effectCount = 0;
  keymap.effectList.fill(0);
  keymap.blendMode = BLEND_SELF_KEY;
}

}  // namespace

int Keymap::keyDown(uint8_t code) {
  if (code == 0) return 0;
  KeySlot* slot = slotAt(code);
  if (!slot) return 1;
  if (slot->latchMode && slot->latched) {
    releaseKey(code);
  } else {
    pressKey(code);
  }
  return 1;
}

int Keymap::keyUp(uint8_t code) {
  if (code == 0) return 0;
  KeySlot* slot = slotAt(code);
  if (!slot) return 1;
  if (slot->latchMode) {
    slot->latched = !slot->latched;
  } else {
    releaseKey(code);
  }
  return 1;
}

// The kind flags are independent, so each step is tried in turn.
int Keymap::pressKey(uint8_t code) {
  KeySlot* slot = slotAt(code);
  if (!slot) return 1;

  // A clip already playing (its key-up was lost when full screen was left)
  // is neither listed again nor given a second player; its key-up stops it.
  if (slot->hasClip && !slot->playing && layerCount < MAX_LAYERS) {
    slot->playing = true;
    slot->updatePlayer(clock, readyPlayers.get());
    layerList[layerCount] = code;
    slot->layerPos = static_cast<int32_t>(layerCount);
    ++layerCount;
  }

  if (slot->isEffectKey) {
    const int32_t value = slot->value;
    if (isEffectValue(value)) {
      if (effectCount < static_cast<uint32_t>(KEY_LIST_SIZE)) {
        effectList[effectCount] = code;
        slot->effectPos = static_cast<int32_t>(effectCount);
        ++effectCount;
      }
    } else if (isBlendModeValue(value)) {
      blendMode = value;
    }
  }

  if (slot->isSystemKey) {
    if (code >= DIK_F1 && code <= DIK_F10) {
      if (bankUsed[code - DIK_F1]) switchBank(code - DIK_F1);
    } else if (code == DIK_F11 || code == DIK_F12) {
      // F11 and F12 are banks 11 and 12, though their codes do not follow F10's.
      const int bank = code - DIK_F11 + (DIK_F10 - DIK_F1 + 1);
      if (bankUsed[bank]) switchBank(bank);
    } else if (code == DIK_CAPITAL) {
      latchOn();
    } else if (code == DIK_UP) {
      if (level < MAX_LEVEL) ++level;
    } else if (code == DIK_DOWN) {
      if (level > 0) --level;
    }
  }
  return 1;
}

int Keymap::releaseKey(uint8_t code) {
  KeySlot* slot = slotAt(code);
  if (!slot) return 1;

  if (slot->hasClip && layerCount > 0 && slot->playing) {
    slot->playing = false;
    slot->updatePlayer(clock, readyPlayers.get());
    layerList[slot->layerPos] = 0;
    closeGap(*this, layerList, slot->layerPos, true,
             [](KeySlot& s) -> int32_t& { return s.layerPos; });
    --layerCount;
  }

  if (slot->isEffectKey) releaseEffect(*this, *slot, code);

  if (slot->isSystemKey && code == DIK_CAPITAL) latchOff();
  return 1;
}

// Held effects, the blend mode, the level and the latch flags carry over.
void Keymap::switchBank(int bank) {
  stopListedLayers(*this);
  currentBank = bank;
  readyCurrentBank();
}

// Refused while layers play; the Caps Lock key-up still latches, so the next
// press turns latch mode off and stops them.
void Keymap::latchOn() {
  if (layerCount != 0) return;
  for (Bank& bank : slots) {
    for (auto& slot : bank) {
      if (slot && !slot->isSystemKey) slot->latchMode = true;
    }
  }
  clearEffects(*this);
}

void Keymap::latchOff() {
  stopListedLayers(*this);
  clearEffects(*this);
  for (Bank& bank : slots) {
    for (auto& slot : bank) {
      if (slot && !slot->isSystemKey) {
        slot->latchMode = false;
        slot->latched = false;
      }
    }
  }
}

// On a desktop the window manager takes the F4 of Alt+F4 and closes the
// window, so Alt's key-up goes elsewhere. A latch-mode key whose press has
// not latched yet lets go too (its latch flags stay); a latched one stays
// latched, and a held clip plays on: listed layers carry over.
int Keymap::releaseHeldKeys() {
  int released = 0;
  for (int code = 1; code < SLOT_TABLE_SIZE; ++code) {
    if (!held[code]) continue;
    held[code] = false;
    KeySlot* slot = slotAt(static_cast<uint8_t>(code));
    if (!slot || !slot->isEffectKey || (slot->latchMode && slot->latched)) continue;
    releaseEffect(*this, *slot, static_cast<uint8_t>(code));
    ++released;
  }
  return released;
}

int Keymap::layerPlayers(uint32_t& count, std::array<ClipPlayer*, KEY_LIST_SIZE>& players) const {
  count = layerCount;
  for (int i = 0; i < KEY_LIST_SIZE; ++i) {
    const KeySlot* slot = layerList[i] ? slotAt(layerList[i]) : nullptr;
    players[i] = slot ? slot->player.get() : nullptr;
  }
  return 1;
}

// Positions that name no effect key keep what the caller put there.
int Keymap::effectValues(uint32_t& count, std::array<int32_t, KEY_LIST_SIZE>& values) const {
  count = effectCount;
  for (int i = 0; i < KEY_LIST_SIZE; ++i) {
    const KeySlot* slot = effectList[i] ? slotAt(effectList[i]) : nullptr;
    if (slot) slot->getEffectValue(values[i]);
  }
  return 1;
}
