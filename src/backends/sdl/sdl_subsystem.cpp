#include "backends/sdl/sdl_subsystem.h"

#include <SDL.h>

namespace platform::sdl {

bool ensureSubsystem(uint32_t subsystem) {
  if (SDL_WasInit(subsystem) == subsystem) return true;
  SDL_SetMainReady();
  // The program's own event loop and signal handling stay in charge.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  return SDL_InitSubSystem(subsystem) == 0;
}

}  // namespace platform::sdl
