#pragma once
#include <cstdint>

// The 40 panel keys by index, in the rows 1..0, Q..P, A..; and Z../, and the
// key codes they stand for. The keymap, the MIDI map and the files all count
// keys this way.

// Panel key index 0..39 to its key code; 0 for any other index.
uint8_t panelKeyCode(int index);
// The panel key index of a code, or -1 when the code is not a panel key.
int panelKeyIndex(uint8_t code);
