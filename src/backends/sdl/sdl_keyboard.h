#pragma once
#include <cstdint>
#include <memory>

#include <SDL.h>

#include "backends/common/buffered_keyboard.h"
#include "backends/sdl/sdl_full_screen_window.h"
#include "platform/keyboard_device.h"

namespace platform::sdl {

// The system keyboard read through SDL's key events on the full-screen
// window: one record per physical key change (repeats are dropped), the key
// named by its DIK code.
class SdlKeyboard : public BufferedKeyboard, public SdlWindowKeyboard {
 public:
  SdlKeyboard() = default;
  ~SdlKeyboard() override;
  SdlKeyboard(const SdlKeyboard&) = delete;
  SdlKeyboard& operator=(const SdlKeyboard&) = delete;

  int setCooperativeLevel(WindowHandle window, uint32_t flags) override;

  // SdlWindowKeyboard
  void keyEvent(SDL_Scancode scancode, bool down, uint32_t timeStampMs) override;
  void windowFocusChanged(bool focused) override { focusChanged(focused); }
  void windowGone() override;

 protected:
  bool windowHasFocus() const override;
  bool acceptsWindow(WindowHandle window) const override;

 private:
  SdlFullScreenWindow* window_ = nullptr;
};

// The input backend on SDL2.
class SdlInputBackend : public InputBackend {
 public:
  int createInputSystem(InstanceHandle instance, uint32_t version, std::unique_ptr<InputSystem>& out) override;
};

}  // namespace platform::sdl
