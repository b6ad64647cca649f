#include "backends/sdl/sdl_audio_system.h"

#include <SDL.h>

#include "backends/sdl/sdl_subsystem.h"

namespace platform::sdl {

bool ensureAudio(std::string& reason) {
  if (SDL_WasInit(SDL_INIT_AUDIO)) return true;
  // How a sound server's mixer names us.
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Velvamix");
  if (ensureSubsystem(SDL_INIT_AUDIO)) return true;
  reason = std::string("no sound system (") + SDL_GetError() + ")";
  return false;
}

}  // namespace platform::sdl
