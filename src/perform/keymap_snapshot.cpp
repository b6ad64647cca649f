/*
 * Copies the panel keys' clip paths and the bank flags out of a keymap, and puts such a copy back.
 * Restoring takes two passes: the first lifts out the panel slots whose clip differs, the second
 * fills the keys left empty, reusing a lifted slot with the same path before making a new one.
 * Slots nobody claims are destroyed with the local map.
 */
#include "perform/keymap_snapshot.h"

#include <map>
#include <memory>
#include <utility>

#include "perform/keymap.h"
#include "perform/keymap_hooks.h"

KeymapSnapshot snapshotOf(const Keymap& keymap) {
  KeymapSnapshot snapshot;
  for (int bank = 0; bank < BANK_COUNT; ++bank) {
    for (int index = 0; index < KEYS_PER_BANK; ++index) {
      if (const KeySlot* slot = keymap.slots[bank][Keymap::keyCodeForIndex(index)].get())
        snapshot.clips[bank][index] = slot->clipPath;
    }
  }
  snapshot.bankUsed = keymap.bankUsed;
  return snapshot;
}

void restoreSnapshot(Keymap& keymap, const KeymapSnapshot& snapshot) {
  // The slots of keys whose clip changes, by clip, for the keys that get
  // that clip back.
  std::multimap<std::string, std::unique_ptr<KeySlot>> loose;
  for (int bank = 0; bank < BANK_COUNT; ++bank) {
    for (int index = 0; index < KEYS_PER_BANK; ++index) {
      std::unique_ptr<KeySlot>& slot = keymap.slots[bank][Keymap::keyCodeForIndex(index)];
      const std::optional<std::string>& wanted = snapshot.clips[bank][index];
      if (!slot || (wanted && slot->clipPath == *wanted)) continue;
      // Copied out first, so the map's key does not depend on a slot that the same call moves
      // away.
      std::string path = slot->clipPath;
      loose.emplace(std::move(path), std::move(slot));
    }
  }
  bool building = false;
  for (int bank = 0; bank < BANK_COUNT; ++bank) {
    for (int index = 0; index < KEYS_PER_BANK; ++index) {
      std::unique_ptr<KeySlot>& slot = keymap.slots[bank][Keymap::keyCodeForIndex(index)];
      const std::optional<std::string>& wanted = snapshot.clips[bank][index];
      // A slot still here already has the right clip. Each loose slot serves one key, so a clip
      // wanted on two keys with one loose slot gets one new slot.
      if (slot || !wanted) continue;
      if (auto found = loose.find(*wanted); found != loose.end()) {
        slot = std::move(found->second);
        loose.erase(found);
        continue;
      }
      slot = std::make_unique<KeySlot>();
      slot->setClip(*wanted);
      if (keymap.hooks) {
        if (!building) keymap.hooks->showWaitCursor();
        building = true;
        keymap.hooks->buildThumbnail(*slot);
      }
    }
  }
  keymap.bankUsed = snapshot.bankUsed;
  // building is set only where hooks was found non-null, so hooks needs no second test.
  if (building) keymap.hooks->clearCursor();
}
