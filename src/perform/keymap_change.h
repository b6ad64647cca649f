#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "perform/keymap_snapshot.h"

// What an edit did to the panel keys, for naming it in the Edit menu.
enum class KeymapChangeKind {
  NONE,     // the keys and bank flags are as they were
  ADD,      // clips onto empty keys only
  MOVE,     // one clip onto an empty key of its bank
  SWAP,     // two keys of a bank exchanged their clips
  DELETE,   // clips off their keys only
  REPLACE,  // anything else: clips in place of others, or a mixture
};

// One key an edit changed, with its clip before and after (none: empty).
struct KeyChange {
  int bank = 0;
  int index = 0;
  std::optional<std::string> before;
  std::optional<std::string> after;
};

// An edit as the keys it changed alone, so a long history holds little.
struct KeymapChange {
  KeymapChangeKind kind = KeymapChangeKind::NONE;
  std::vector<KeyChange> keys;  // in bank and key order
  std::array<bool, BANK_COUNT> bankUsedBefore{};
  std::array<bool, BANK_COUNT> bankUsedAfter{};

  // The first bank with a changed key; -1 for none.
  int firstBank() const { return keys.empty() ? -1 : keys.front().bank; }
  bool changesBank(int bank) const;
};

KeymapChange describeChange(const KeymapSnapshot& before, const KeymapSnapshot& after);

// Puts the change's keys and bank flags into state as they were before the
// edit (undone) or after it.
void applyChange(KeymapSnapshot& state, const KeymapChange& change, bool undone);
