/*
 * Empties SDL's queue into the current full-screen window first and runs that window's handlers
 * after, so no handler runs while events are still being polled.
 */
#include "backends/sdl/sdl_events.h"

#include <SDL.h>

#include "backends/sdl/sdl_full_screen_window.h"

namespace platform::sdl {

int pumpEvents() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
  int handled = 0;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    ++handled;
    if (SdlFullScreenWindow* window = SdlFullScreenWindow::current()) window->handleEvent(event);
  }
  if (SdlFullScreenWindow* window = SdlFullScreenWindow::current()) window->runPending();
  return handled;
}

}  // namespace platform::sdl
