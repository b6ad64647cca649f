#include "perform/keymap_change.h"

#include <vector>

namespace {

struct KeyChange {
  int bank;
  int index;
};

}  // namespace

KeymapChange describeChange(const KeymapSnapshot& before, const KeymapSnapshot& after) {
  std::vector<KeyChange> changed;
  for (int bank = 0; bank < BANK_COUNT; ++bank) {
    for (int index = 0; index < KEYS_PER_BANK; ++index) {
      if (before.clips[bank][index] != after.clips[bank][index]) changed.push_back({bank, index});
    }
  }
  KeymapChange change;
  if (changed.empty()) {
    if (before.bankUsed != after.bankUsed) change.kind = KeymapChangeKind::REPLACE;
    return change;
  }
  change.keys = static_cast<int>(changed.size());
  change.bank = changed.front().bank;
  for (const KeyChange& key : changed) change.banks[key.bank] = true;
  auto was = [&](const KeyChange& key) -> const auto& { return before.clips[key.bank][key.index]; };
  auto is = [&](const KeyChange& key) -> const auto& { return after.clips[key.bank][key.index]; };

  bool allAdded = true;
  bool allDeleted = true;
  for (const KeyChange& key : changed) {
    allAdded = allAdded && !was(key) && is(key);
    allDeleted = allDeleted && was(key) && !is(key);
  }
  if (allAdded) {
    change.kind = KeymapChangeKind::ADD;
  } else if (allDeleted) {
    change.kind = KeymapChangeKind::DELETE;
  } else if (changed.size() == 2 && changed[0].bank == changed[1].bank) {
    const KeyChange& a = changed[0];
    const KeyChange& b = changed[1];
    if (was(a) == is(b) && was(b) == is(a)) {
      change.kind = was(a) && was(b) ? KeymapChangeKind::SWAP : KeymapChangeKind::MOVE;
    } else {
      change.kind = KeymapChangeKind::REPLACE;
    }
  } else {
    change.kind = KeymapChangeKind::REPLACE;
  }
  return change;
}
