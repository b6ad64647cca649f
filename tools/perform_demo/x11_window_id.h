#pragma once

struct SDL_Window;

namespace demo {

// The X window behind an SDL window, or 0 when SDL does not run on X11.
// (Apart from the rest: the X headers define names the program uses.)
unsigned long x11WindowId(SDL_Window* window);

}  // namespace demo
