/*
 * Sets the hints for closing, focus loss and scaling before video starts; when video already runs,
 * they are left alone.
 */
#include "backends/sdl/sdl_video.h"

#include <SDL.h>

#include "backends/sdl/sdl_subsystem.h"

namespace platform::sdl {

bool ensureVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  return ensureSubsystem(SDL_INIT_VIDEO);
}

}  // namespace platform::sdl
