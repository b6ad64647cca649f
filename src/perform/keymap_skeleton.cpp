#include "perform/keymap.h"

#include "clips/clip_player.h"
#include "clips/thumbnail.h"
#include "perform/keyboard_input.h"

// First version; the keymap completes it (and removes this file).
Keymap::Keymap() = default;
Keymap::~Keymap() = default;
KeySlot::KeySlot() = default;
KeySlot::~KeySlot() = default;
