#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "backends/sdl/sdl_full_screen_window.h"
#include "platform/display.h"
#include "platform/surface.h"

namespace platform::sdl {

struct SdlDisplayOptions {
  // The software renderer even where an accelerated one exists.
  bool software = false;
  // Present waiting for the display's refresh.
  bool vsync = true;
  // GREEN_MASK_565 or GREEN_MASK_555: the pixel format of every surface.
  uint32_t greenMask = GREEN_MASK_565;
};

// What one exclusive full-screen session draws with: the renderer on the
// full-screen window. Shared by the display object and its flip chain, so
// either may go first; the window takes the renderer down with it if it goes
// before both.
class SdlScreen final : public SdlWindowScreen {
 public:
  SdlScreen(const SdlDisplayOptions& options) : options(options) {}
  ~SdlScreen() override;
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;

  // Makes the renderer on the window (once per window). 1 when there is one.
  int useWindow(SdlFullScreenWindow& window);
  // SdlWindowScreen
  void windowGone() override;
  void releaseRenderer();

  // The rectangle the mode's picture covers in the renderer's output, as
  // fill says. {0,0,0,0} when it cannot be shown.
  SDL_Rect pictureRect(int width, int height) const;
  // The picture is enlarged here rather than by SDL: whole pixels on the
  // software renderer, which then only copies.
  bool scaledAhead() const { return !accelerated && fill == PictureFill::WholePixels; }

  SdlDisplayOptions options;
  SdlFullScreenWindow* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  uint32_t rendererGeneration = 0;  // changes whenever the renderer is replaced or gone
  bool accelerated = false;
  bool vsync = false;  // the renderer's present waits for the refresh
  PictureFill fill = PictureFill::WholePixels;
  std::string rendererName;
};

// The display backend on SDL2.
class SdlDisplayBackend : public DisplayBackend {
 public:
  explicit SdlDisplayBackend(const SdlDisplayOptions& options = {}) : options_(options) {}
  std::unique_ptr<Display> createDisplay() override;
  // SDL's displays in its own order, named as SDL names them.
  std::vector<ScreenInfo> screens() override;
  SdlDisplayOptions& options() { return options_; }

 private:
  SdlDisplayOptions options_;
};

// Reads what the full-screen window shows now, as 0xAARRGGBB pixels row by
// row. 1 when read.
int readPresentedPixels(SdlFullScreenWindow& window, std::vector<uint32_t>& pixels, int& width, int& height);
// The name of the renderer drawing on the window ("software", "opengl", ...),
// empty when there is none.
std::string rendererName(SdlFullScreenWindow& window);

}  // namespace platform::sdl
