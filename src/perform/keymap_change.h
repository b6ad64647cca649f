#pragma once
#include <array>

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

struct KeymapChange {
  KeymapChangeKind kind = KeymapChangeKind::NONE;
  int keys = 0;   // how many keys changed
  int bank = -1;  // the first bank with a changed key; -1 for none
  std::array<bool, BANK_COUNT> banks{};  // the banks with a changed key
};

KeymapChange describeChange(const KeymapSnapshot& before, const KeymapSnapshot& after);
