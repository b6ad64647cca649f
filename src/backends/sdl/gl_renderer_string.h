#pragma once
#include <string>

namespace platform::sdl {

// GL_RENDERER of the GL context current on this thread (the one SDL's GL
// renderers make current when they are made), "" when there is none or it
// cannot be read. Reached through SDL's loader: the program links no GL.
std::string currentGlRenderer();

}  // namespace platform::sdl
