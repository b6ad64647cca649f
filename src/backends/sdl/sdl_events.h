#pragma once

namespace platform::sdl {

// Handles every SDL event waiting, without blocking: key and focus changes
// reach the full-screen window's keyboard, then posted commands and close
// requests run their handlers. Call it from the program's event loop before
// every frame tick. Returns the number of SDL events handled; 0 when SDL
// video is not running.
int pumpEvents();

}  // namespace platform::sdl
