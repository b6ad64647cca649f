#pragma once
#include <cstdint>

#include <SDL.h>

namespace platform::sdl {

// The DIK scan code of a key (the code the keymap knows keys by), or 0 for a
// key the PC keyboard does not have. Left and right modifiers are apart;
// extended keys (arrows, Insert, Delete, Home, End, Page Up/Down, right Ctrl
// and Alt, keypad Enter and /, the Windows keys) carry the 0x80 bit.
uint8_t dikForScancode(SDL_Scancode scancode);

}  // namespace platform::sdl
