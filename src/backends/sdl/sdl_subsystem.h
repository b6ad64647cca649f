#pragma once
#include <cstdint>

namespace platform::sdl {

// Starts one of SDL's subsystems (SDL_INIT_VIDEO, SDL_INIT_AUDIO) once, the
// first time it is needed, and keeps it for the rest of the program; each
// subsystem starts and fails on its own, so sound never disturbs the
// picture. True when the subsystem runs. On the program's main thread.
bool ensureSubsystem(uint32_t subsystem);

}  // namespace platform::sdl
