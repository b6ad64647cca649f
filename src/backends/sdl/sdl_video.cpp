#include "backends/sdl/sdl_video.h"

#include <SDL.h>

namespace platform::sdl {

bool ensureVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  SDL_SetMainReady();
  // The program's own event loop and signal handling stay in charge.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace platform::sdl
