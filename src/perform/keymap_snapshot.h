#pragma once
#include <array>
#include <optional>
#include <string>

#include "perform/constants.h"

class Keymap;

// What an edit in the editor can change: the clip on each of the 40 panel
// keys of the 12 banks (none for an empty key) and the banks' used flags.
struct KeymapSnapshot {
  std::array<std::array<std::optional<std::string>, KEYS_PER_BANK>, BANK_COUNT> clips;
  std::array<bool, BANK_COUNT> bankUsed{};

  bool operator==(const KeymapSnapshot&) const = default;
};

KeymapSnapshot snapshotOf(const Keymap& keymap);

// Puts the keymap's panel keys and bank flags as they were in snapshot. A
// slot whose clip stays, or comes back to another key, is kept with its
// thumbnail; only new slots get theirs built. Repaints nothing: the caller
// repaints once the unsaved mark is right.
void restoreSnapshot(Keymap& keymap, const KeymapSnapshot& snapshot);
