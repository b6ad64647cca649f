#include "files/placed_clip.h"

#include <memory>

#include "clips/clip_player.h"
#include "perform/key_slot.h"
#include "perform/keymap.h"

// A slot replaced while it plays takes its player with it; the layer list
// entry that named it is dropped before the next performance
// (Keymap::reconcileLayers).
PlacedClip putClipOnKey(Keymap& map, ClipKey key, const std::string& path) {
  auto slot = std::make_unique<KeySlot>();
  slot->setClip(path);
  map.slots[key.bank][key.code] = std::move(slot);
  map.bankUsed[key.bank] = true;
  map.refreshSlot(key.bank, key.code);
  return {path, key.bank, key.code};
}

bool replacePlacedClip(Keymap& map, const PlacedClip& placed, const std::string& copy) {
  if (placed.bank < 0 || placed.bank >= BANK_COUNT) return false;
  KeySlot* slot = map.slots[placed.bank][placed.code].get();
  if (placed.path.empty()) {
    if (slot) return false;
    putClipOnKey(map, {placed.bank, placed.code}, copy);
    return true;
  }
  if (!slot || !slot->hasClip || slot->playing || slot->clipPath != placed.path) return false;
  slot->setClip(copy);
  slot->player.reset();  // it played the original
  map.refreshSlot(placed.bank, placed.code);
  return true;
}
