/*
 * Passes the full-screen window's key and focus changes on to the buffered keyboard underneath.
 * Device and window point at each other: setCooperativeLevel makes the link, and whichever is
 * destroyed first clears the other's pointer.
 */
#include "backends/sdl/sdl_keyboard.h"

#include "backends/sdl/sdl_full_screen_window.h"
#include "backends/sdl/sdl_scancodes.h"

namespace platform::sdl {
namespace {

class SdlInputSystem : public InputSystem {
 public:
  int createKeyboard(std::unique_ptr<KeyboardDevice>& out) override {
    out = std::make_unique<SdlKeyboard>();
    return INPUT_OK;
  }
};

}  // namespace

SdlKeyboard::~SdlKeyboard() {
  if (window_) window_->detachKeyboard(this);
}

int SdlKeyboard::setCooperativeLevel(WindowHandle window, uint32_t flags) {
  int result = BufferedKeyboard::setCooperativeLevel(window, flags);
  if (!inputSucceeded(result)) return result;
  auto* fullScreen = dynamic_cast<SdlFullScreenWindow*>(window);
  // The old window is left first, or it would go on sending its keys here.
  if (window_ && window_ != fullScreen) window_->detachKeyboard(this);
  window_ = fullScreen;
  window_->attachKeyboard(this);
  return result;
}

void SdlKeyboard::keyEvent(SDL_Scancode scancode, bool down, uint32_t timeStampMs) {
  keyChanged(dikForScancode(scancode), down, timeStampMs);
}

void SdlKeyboard::windowGone() {
  focusChanged(false);
  // From here windowHasFocus answers false, and the destructor no longer detaches from a window
  // that is gone.
  window_ = nullptr;
}

bool SdlKeyboard::windowHasFocus() const { return window_ && window_->hasKeyboardFocus(); }

bool SdlKeyboard::acceptsWindow(WindowHandle window) const {
  auto* fullScreen = dynamic_cast<SdlFullScreenWindow*>(window);
  return fullScreen && fullScreen->valid();
}

int SdlInputBackend::createInputSystem(InstanceHandle, uint32_t version, std::unique_ptr<InputSystem>& out) {
  // Video must already run, since keys arrive as SDL window events; this call does not start it.
  if (version > INPUT_VERSION || !SDL_WasInit(SDL_INIT_VIDEO)) return INPUT_ERR_GENERIC;
  out = std::make_unique<SdlInputSystem>();
  return INPUT_OK;
}

}  // namespace platform::sdl
