#include "backends/sdl/sdl_display.h"

#include <algorithm>
#include <cstdio>

#include "backends/sdl/gl_renderer_string.h"
#include "backends/sdl/integer_scaler.h"
#include "backends/sdl/renderer_choice.h"
#include "backends/sdl/sdl_full_screen_window.h"
#include "backends/sdl/sdl_video.h"

namespace platform::sdl {
namespace {

// The flip chain: the back buffer the frame is drawn into and the streaming
// texture the screen shows. The picture is widened to the screen's format
// here on every renderer, by the one widening rule, so that every renderer
// shows the same colours (a driver's own expansion of 16-bit textures
// differs). For the software renderer in whole pixels it is also enlarged
// here, which leaves SDL only a copy; everything else SDL scales.
class SdlPrimarySurface : public PrimarySurface {
 public:
  SdlPrimarySurface(std::shared_ptr<SdlScreen> screen, int width, int height)
      : screen_(std::move(screen)),
        generation_(screen_->rendererGeneration),
        backBuffer_(std::make_unique<Surface>(width, height, screen_->options.greenMask)) {}

  ~SdlPrimarySurface() override { destroyTexture(); }

  // 1 when the texture for the present output size could be made.
  int makeTexture() {
    SDL_Rect target = screen_->pictureRect(backBuffer_->width(), backBuffer_->height());
    if (target.w == 0) return 0;
    destroyTexture();
    scaledHere_ = screen_->scaledAhead();
    int w = scaledHere_ ? target.w : backBuffer_->width();
    int h = scaledHere_ ? target.h : backBuffer_->height();
    texture_ = SDL_CreateTexture(screen_->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) return 0;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    textureW_ = w;
    textureH_ = h;
    return 1;
  }

  Surface* attachedBackBuffer() override { return backBuffer_.get(); }

  int flip() override {
    SDL_Renderer* renderer = screen_->renderer;
    if (!renderer || screen_->rendererGeneration != generation_ || !texture_) return 0;
    SDL_Rect target = screen_->pictureRect(backBuffer_->width(), backBuffer_->height());
    if (target.w == 0) return 0;
    if (scaledHere_ && (target.w != textureW_ || target.h != textureH_) && !makeTexture()) return 0;
    SurfaceLock lock;
    if (!backBuffer_->lock(lock)) return 0;
    int uploaded = -1;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
      scaleToXrgb8888(lock.pixels, lock.pitch, backBuffer_->width(), backBuffer_->height(), lock.greenMask,
                      scaledHere_ ? target.w / backBuffer_->width() : 1, static_cast<uint8_t*>(pixels), pitch);
      SDL_UnlockTexture(texture_);
      uploaded = 0;
    }
    backBuffer_->unlock();
    if (uploaded != 0) return 0;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture_, nullptr, &target);
    SDL_RenderPresent(renderer);  // waits for the refresh when the renderer has vsync
    return 1;
  }

 private:
  void destroyTexture() {
    // A renderer that went (or was replaced) took its textures with it.
    if (texture_ && screen_->renderer && screen_->rendererGeneration == generation_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }

  std::shared_ptr<SdlScreen> screen_;
  uint32_t generation_;
  std::unique_ptr<Surface> backBuffer_;
  SDL_Texture* texture_ = nullptr;
  bool scaledHere_ = false;
  int textureW_ = 0;
  int textureH_ = 0;
};

class SdlDisplay : public Display {
 public:
  explicit SdlDisplay(const SdlDisplayOptions& options) : screen_(std::make_shared<SdlScreen>(options)) {}

  Display* queryDisplay2() override { return this; }

  int setCooperativeLevel(WindowHandle window, CooperativeLevel level) override {
    if (level == CooperativeLevel::Normal) {
      exclusive_ = false;
      return 1;
    }
    auto* fullScreen = dynamic_cast<SdlFullScreenWindow*>(window);
    if (!fullScreen || !fullScreen->valid()) return 0;
    fullScreen->chooseScreen(chosenScreen_);
    if (!fullScreen->takeScreen()) return 0;
    if (!screen_->useWindow(*fullScreen)) return 0;
    fullScreen->setCursor(CursorShape::Hidden);
    exclusive_ = true;
    return 1;
  }

  int setDisplayMode(int width, int height, int bitsPerPixel) override {
    if (!exclusive_ || !screen_->renderer || bitsPerPixel != 16 || width <= 0 || height <= 0) return 0;
    SDL_Rect target = screen_->pictureRect(width, height);
    if (target.w == 0) return 0;  // the screen is smaller than the mode
    modeWidth_ = width;
    modeHeight_ = height;
    return 1;
  }

  std::unique_ptr<PrimarySurface> createPrimarySurface(int backBufferCount, SurfaceMemory memory) override {
    if (!exclusive_ || !screen_->renderer || modeWidth_ == 0 || backBufferCount != 1) return nullptr;
    // The software renderer keeps everything in system memory.
    if (memory == SurfaceMemory::Video && !screen_->accelerated) return nullptr;
    auto primary = std::make_unique<SdlPrimarySurface>(screen_, modeWidth_, modeHeight_);
    if (!primary->makeTexture()) return nullptr;
    return primary;
  }

  std::unique_ptr<Surface> createSurface(int width, int height) override {
    if (width <= 0 || height <= 0) return nullptr;
    return std::make_unique<Surface>(width, height, screen_->options.greenMask);
  }

  uint32_t greenMask() const override { return screen_->options.greenMask; }

  int windowScreen(WindowHandle window) const override {
    auto* fullScreen = dynamic_cast<SdlFullScreenWindow*>(window);
    return fullScreen && fullScreen->valid() ? fullScreen->screenIndex() : -1;
  }

  void chooseScreen(int index) override { chosenScreen_ = index; }
  void setPictureFill(PictureFill fill) override { screen_->fill = fill; }

  int refreshRate() const override {
    SDL_DisplayMode mode;
    if (!screen_->window || SDL_GetDesktopDisplayMode(screen_->window->screenIndex(), &mode) != 0) return 0;
    return mode.refresh_rate;
  }

  bool flipWaitsForRefresh() const override { return screen_->renderer && screen_->vsync; }

 private:
  std::shared_ptr<SdlScreen> screen_;
  int chosenScreen_ = -1;
  bool exclusive_ = false;
  int modeWidth_ = 0;
  int modeHeight_ = 0;
};

}  // namespace

SdlScreen::~SdlScreen() {
  releaseRenderer();
  if (window) window->detachScreen(this);
}

int SdlScreen::useWindow(SdlFullScreenWindow& target) {
  if (window == &target && renderer) return 1;
  releaseRenderer();
  if (window) window->detachScreen(this);
  window = &target;
  target.attachScreen(this);
  uint32_t vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  RendererFacts facts;
  facts.softwareAsked = options.software;
  if (const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER)) facts.requestedDriver = driver;
  if (const char* driver = SDL_GetCurrentVideoDriver()) facts.videoDriver = driver;
  if (chooseRendererPath(facts) == RendererPath::Accelerated) {
    renderer = SDL_CreateRenderer(target.sdlWindow(), -1, SDL_RENDERER_ACCELERATED | vsync);
    SDL_RendererInfo info;
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name) facts.driverName = info.name;
    // SDL's GL renderers leave their context current once made.
    if (renderer && facts.driverName.rfind("opengl", 0) == 0) facts.glRenderer = currentGlRenderer();
    if (renderer && chooseRendererPath(facts) == RendererPath::Software) {
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
    }
  }
  // The software renderer draws into the window's framebuffer; left to
  // itself SDL shows that through an OpenGL texture, which under a software
  // GL costs most of a core. The window system's own image is far cheaper.
  // SDL decides that once, at the first window framebuffer: set before it.
  if (!renderer && showsFramebufferItself(facts.videoDriver)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!renderer) renderer = SDL_CreateRenderer(target.sdlWindow(), -1, SDL_RENDERER_SOFTWARE | vsync);
  if (!renderer) renderer = SDL_CreateRenderer(target.sdlWindow(), -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) return 0;
  ++rendererGeneration;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) == 0) {
    accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    // The software renderer's present never waits, whatever it reports.
    vsync = accelerated && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    rendererName = info.name ? info.name : "";
  }
  std::fprintf(stderr, "%s\n",
               rendererLine(facts, accelerated ? RendererPath::Accelerated : RendererPath::Software).c_str());
  return 1;
}

void SdlScreen::releaseRenderer() {
  if (!renderer) return;
  SDL_DestroyRenderer(renderer);
  renderer = nullptr;
  ++rendererGeneration;
  accelerated = false;
  vsync = false;
  rendererName.clear();
}

void SdlScreen::windowGone() {
  releaseRenderer();
  window = nullptr;
}

SDL_Rect SdlScreen::pictureRect(int width, int height) const {
  SDL_Rect rect{0, 0, 0, 0};
  int outW = 0;
  int outH = 0;
  if (!renderer || width <= 0 || height <= 0 || SDL_GetRendererOutputSize(renderer, &outW, &outH) != 0) return rect;
  const Rect r = platform::pictureRect(fill, width, height, outW, outH);
  return SDL_Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

std::unique_ptr<Display> SdlDisplayBackend::createDisplay() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
  return std::make_unique<SdlDisplay>(options_);
}

std::vector<ScreenInfo> SdlDisplayBackend::screens() {
  std::vector<ScreenInfo> list;
  if (!ensureVideo()) return list;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    // Kept even when unreadable: the list's order is SDL's numbering.
    SDL_Rect bounds{0, 0, 0, 0};
    SDL_GetDisplayBounds(i, &bounds);
    ScreenInfo screen;
    const char* name = SDL_GetDisplayName(i);
    screen.name = name ? name : "";
    screen.bounds = Rect{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(i, &mode) == 0) screen.refreshHz = mode.refresh_rate;
    list.push_back(screen);
  }
  return list;
}

int readPresentedPixels(SdlFullScreenWindow& window, std::vector<uint32_t>& pixels, int& width, int& height) {
  auto* screen = dynamic_cast<SdlScreen*>(window.screen());
  if (!screen || !screen->renderer) return 0;
  if (SDL_GetRendererOutputSize(screen->renderer, &width, &height) != 0 || width <= 0 || height <= 0) return 0;
  pixels.assign(static_cast<size_t>(width) * height, 0);
  return SDL_RenderReadPixels(screen->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) == 0 ? 1
                                                                                                               : 0;
}

std::string rendererName(SdlFullScreenWindow& window) {
  auto* screen = dynamic_cast<SdlScreen*>(window.screen());
  return screen ? screen->rendererName : std::string();
}

}  // namespace platform::sdl
