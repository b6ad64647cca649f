#pragma once
#include <cstdint>
#include <string>

#include "files/clip_targets.h"

class Keymap;

// A key the editor gave a clip, remembered so that a prepared copy can later
// take the key: path is the clip the key held then ("" when it was free,
// kept for a copy still to be made).
struct PlacedClip {
  std::string path;
  int bank = 0;
  uint8_t code = 0;
};

// Puts path on the key in a slot of its own, in place of whatever the key
// held, and says where.
PlacedClip putClipOnKey(Keymap& map, ClipKey key, const std::string& path);

// Puts copy on the key when the key is still as placed left it: free when
// placed.path is "", else holding that clip and not playing (its other
// settings then stay). Returns whether it did.
bool replacePlacedClip(Keymap& map, const PlacedClip& placed, const std::string& copy);
