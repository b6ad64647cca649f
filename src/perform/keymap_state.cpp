/*
 * Answers questions about a keymap's present state by reading its slots, effect list and beat
 * clock, changing nothing.
 */
#include "perform/keymap_state.h"

#include "beat/beat_clock.h"
#include "perform/blend_mode.h"
#include "perform/keymap.h"

bool latchModeOn(const Keymap& keymap) {
  // The modulo keeps the index inside the table. The first clip slot speaks for the bank, because
  // latchOn and latchOff set all non-system slots alike; a bank without one reads as off.
  for (const auto& slot : keymap.slots[static_cast<size_t>(keymap.currentBank) % BANK_COUNT])
    if (slot && !slot->isSystemKey) return slot->latchMode;
  return false;
}

std::vector<int32_t> heldEffectKinds(const Keymap& keymap) {
  std::vector<int32_t> kinds;
  for (uint32_t i = 0; i < keymap.effectCount && i < KEY_LIST_SIZE; ++i) {
    int32_t value = 0;
    const KeySlot* slot = keymap.slotAt(keymap.effectList[i]);
    if (!slot || !slot->getEffectValue(value) || !isEffectValue(value)) continue;
    // The low byte of an effect value is its kind.
    kinds.push_back(value & 0xFF);
  }
  return kinds;
}

bool tempoSourceOn(const Keymap& keymap) { return keymap.beatClock && keymap.beatClock->source() != TempoSource::OFF; }
