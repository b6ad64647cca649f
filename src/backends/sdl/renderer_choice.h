#pragma once
#include <string>
#include <string_view>

namespace platform::sdl {

// What decides how a performance draws: what was asked for, where, and, once
// SDL has made an accelerated renderer, what that renderer turned out to be.
struct RendererFacts {
  bool softwareAsked = false;     // the display's options ask for the software renderer
  std::string requestedDriver{};  // SDL_RENDER_DRIVER, "" when unset
  std::string videoDriver{};      // SDL's video driver ("x11", "wayland", ...)
  std::string driverName{};       // the renderer SDL made ("opengl", ...), "" before one is made
  std::string glRenderer{};       // GL_RENDERER of its context, "" when it has none or it cannot be read
};

enum class RendererPath { Accelerated, Software };

// Whether a GL_RENDERER string names a rasteriser that runs on the processor
// (Mesa's llvmpipe, softpipe and swrast), not a GPU.
bool isSoftwareRasteriser(std::string_view glRenderer);

// Whether SDL's video driver shows a window's framebuffer with the window
// system's own image. Where it does not (SDL 2's Wayland), SDL's software
// renderer can only be shown through GL.
bool showsFramebufferItself(std::string_view videoDriver);

// The program's own software path (the picture enlarged here, shown through
// the window system's image) when asked for, and in place of a GL that is
// itself a software rasteriser, which spends far more of the processor on
// the same picture, where the window system can show the picture itself. A
// driver named in SDL_RENDER_DRIVER is kept as named; what is not known
// keeps SDL's choice.
RendererPath chooseRendererPath(const RendererFacts& facts);

// The line the program prints when a performance starts, naming the path and
// why, e.g. "velvamix: performance on the software renderer (GL is llvmpipe
// (LLVM 15.0.6, 256 bits), a software rasteriser)".
std::string rendererLine(const RendererFacts& facts, RendererPath path);

}  // namespace platform::sdl
