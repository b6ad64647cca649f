#include "platform/sdl/sdl_video.h"

#include <SDL.h>

namespace platform::sdl {

VideoUse::VideoUse() {
  SDL_SetMainReady();
  // The program's own event loop and signal handling stay in charge.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

VideoUse::~VideoUse() {
  if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace platform::sdl
