#pragma once
#include <cstdint>
#include <optional>
#include <string>

class Keymap;

// A clip put on a key by the editor, remembered so that its prepared copy
// can later take its place on the same key.
struct PlacedClip {
  std::string path;
  int bank = 0;
  uint8_t code = 0;
};

// Puts path on the first free key, as Keymap::autoPlaceClip does, and says
// where; nothing when every key is taken.
std::optional<PlacedClip> placeClip(Keymap& map, const std::string& path);

// Puts copy on the key in place of the clip, when the key still holds that
// clip and is not playing; its other settings stay. Returns whether it did.
bool replacePlacedClip(Keymap& map, const PlacedClip& placed, const std::string& copy);
