/*
 * Asks SDL for the native window and returns its X11 id, with 0 for a null window or a failed
 * query.
 */
#include "x11_window_id.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace demo {

unsigned long x11WindowId(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL requires the version to be filled in before the query.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return static_cast<unsigned long>(info.info.x11.window);
#endif
  return 0;
}

}  // namespace demo
