#include "files/placed_clip.h"

#include "clips/clip_player.h"
#include "perform/key_slot.h"
#include "perform/keymap.h"

std::optional<PlacedClip> placeClip(Keymap& map, const std::string& path) {
  // The first free key in autoPlaceClip's order: from bank 0, in panel order.
  for (int bank = 0; bank < BANK_COUNT; ++bank) {
    for (int index = 0; index < KEYS_PER_BANK; ++index) {
      const uint8_t code = Keymap::keyCodeForIndex(index);
      if (map.slots[bank][code]) continue;
      if (!map.autoPlaceClip(path)) return std::nullopt;
      const KeySlot* slot = map.slots[bank][code].get();
      if (!slot || slot->clipPath != path) return std::nullopt;
      return PlacedClip{path, bank, code};
    }
  }
  return std::nullopt;
}

bool replacePlacedClip(Keymap& map, const PlacedClip& placed, const std::string& copy) {
  if (placed.bank < 0 || placed.bank >= BANK_COUNT) return false;
  KeySlot* slot = map.slots[placed.bank][placed.code].get();
  if (!slot || !slot->hasClip || slot->playing || slot->clipPath != placed.path) return false;
  slot->setClip(copy);
  slot->player.reset();  // it played the original
  map.refreshSlot(placed.bank, placed.code);
  return true;
}
