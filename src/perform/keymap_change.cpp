/*
 * Reduces two snapshots of the panel keys to the keys that differ, names the kind of edit, and can
 * later put either side back into a snapshot.
 */
#include "perform/keymap_change.h"

#include <algorithm>

namespace {

// Needs at least one key: all_of holds for an empty list, which would come out as ADD.
KeymapChangeKind kindOf(const std::vector<KeyChange>& keys) {
  const bool added = std::all_of(keys.begin(), keys.end(), [](const KeyChange& k) { return !k.before && k.after; });
  const bool deleted = std::all_of(keys.begin(), keys.end(), [](const KeyChange& k) { return k.before && !k.after; });
  if (added) return KeymapChangeKind::ADD;
  if (deleted) return KeymapChangeKind::DELETE;
  // Key 3 going from "a" to empty and key 7 from empty to "a" is a MOVE; with clips on both
  // before, it is a SWAP.
  if (keys.size() == 2 && keys[0].bank == keys[1].bank && keys[0].before == keys[1].after &&
      keys[1].before == keys[0].after)
    return keys[0].before && keys[1].before ? KeymapChangeKind::SWAP : KeymapChangeKind::MOVE;
  return KeymapChangeKind::REPLACE;
}

}  // namespace

KeymapChange describeChange(const KeymapSnapshot& before, const KeymapSnapshot& after) {
  KeymapChange change;
  for (int bank = 0; bank < BANK_COUNT; ++bank) {
    for (int index = 0; index < KEYS_PER_BANK; ++index) {
      const auto& was = before.clips[bank][index];
      const auto& is = after.clips[bank][index];
      if (was != is) change.keys.push_back({bank, index, was, is});
    }
  }
  change.bankUsedBefore = before.bankUsed;
  change.bankUsedAfter = after.bankUsed;
  if (!change.keys.empty()) {
    change.kind = kindOf(change.keys);
  } else if (before.bankUsed != after.bankUsed) {
    // Only the bank flags differ here, so keys stays empty and firstBank gives -1.
    change.kind = KeymapChangeKind::REPLACE;
  }
  return change;
}

bool KeymapChange::changesBank(int bank) const {
  return std::any_of(keys.begin(), keys.end(), [bank](const KeyChange& key) { return key.bank == bank; });
}

// Keys outside the change are left alone, so state must already match the edit's other side.
void applyChange(KeymapSnapshot& state, const KeymapChange& change, bool undone) {
  for (const KeyChange& key : change.keys) state.clips[key.bank][key.index] = undone ? key.before : key.after;
  state.bankUsed = undone ? change.bankUsedBefore : change.bankUsedAfter;
}
