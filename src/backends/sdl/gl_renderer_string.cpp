/*
 * Asks the current GL context for its renderer name through a function fetched at run time; the
 * context is tested first because glGetString needs one.
 */
#include "backends/sdl/gl_renderer_string.h"

#include <SDL.h>

namespace platform::sdl {
namespace {

constexpr unsigned GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER
using GetString = const unsigned char* (*)(unsigned name);

}  // namespace

std::string currentGlRenderer() {
  if (!SDL_GL_GetCurrentContext()) return {};
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return {};
  const unsigned char* name = getString(GL_RENDERER_NAME);
  return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

}  // namespace platform::sdl
