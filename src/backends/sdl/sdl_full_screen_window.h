#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "backends/sdl/sdl_video.h"
#include "platform/window.h"

namespace platform::sdl {

// What attaches itself to the full-screen window: the keyboard device reading
// its keys and the screen drawing on it. The window tells them what happens
// to it through these alone, so it knows neither's class.
class SdlWindowKeyboard {
 public:
  virtual ~SdlWindowKeyboard() = default;
  // A key of the window went down or up.
  virtual void keyEvent(SDL_Scancode scancode, bool down, uint32_t timeStampMs) = 0;
  // The window gained or lost the keyboard focus.
  virtual void windowFocusChanged(bool focused) = 0;
  // The window is about to be destroyed.
  virtual void windowGone() = 0;
};

class SdlWindowScreen {
 public:
  virtual ~SdlWindowScreen() = default;
  // The window is about to be destroyed.
  virtual void windowGone() = 0;
};

// The full-screen window of a performance. It is made hidden and tiny; the
// display's exclusive mode makes it cover the whole screen it is on, shows
// it and gives it the keyboard. Closing it is how a performance ends: the
// window system's close request, or Alt+F4, which the window handles itself
// because no window manager may be there to turn it into a close request.
// One exists at a time; pumpEvents() (sdl_events.h) feeds it SDL's events.
class SdlFullScreenWindow : public Window {
 public:
  // (screenX, screenY): a point of the screen to cover, in desktop
  // coordinates (the editor window's centre); a point on no screen means
  // the first screen.
  SdlFullScreenWindow(int screenX = 0, int screenY = 0);
  ~SdlFullScreenWindow() override;
  SdlFullScreenWindow(const SdlFullScreenWindow&) = delete;
  SdlFullScreenWindow& operator=(const SdlFullScreenWindow&) = delete;

  // Whether the SDL window exists (SDL video may be unavailable).
  bool valid() const { return window_ != nullptr; }
  SDL_Window* sdlWindow() const { return window_; }
  uint32_t windowId() const { return windowId_; }

  // The window in existence, or nullptr.
  static SdlFullScreenWindow* current();

  // Runs from pumpEvents after a close request, outside SDL's event
  // processing; it may destroy this window.
  void setCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }
  // Runs from pumpEvents for each command posted to the window.
  void setCommandHandler(std::function<void(int)> handler) { commandHandler_ = std::move(handler); }
  // A close was requested and its handler has not run yet.
  bool closeRequested() const { return closePending_; }

  bool hasKeyboardFocus() const { return focused_; }

  // Covers the chosen screen (its position, its desktop size, no mode
  // change), shows the window above the others and gives it the keyboard
  // focus. 1 when the window is shown.
  int takeScreen();
  bool shown() const { return shown_; }
  // The screen the window covers (its SDL display index); another may be
  // chosen before the window takes it. An index with no display is ignored.
  int screenIndex() const { return displayIndex_; }
  void chooseScreen(int index);
  // The screen's rectangle in desktop coordinates.
  Rect screenBounds() const;

  // Window
  void setTitle(const std::string& title) override;
  std::string title() const override { return title_; }
  void invalidate(const Rect& rect) override;
  void paintNow() override;
  void postCommand(int commandId) override;
  void setCursor(CursorShape shape) override;
  void acceptDrops(bool accept) override;
  bool acceptsDrops() const { return acceptDrops_; }

  // From pumpEvents: one SDL event (events of other windows are ignored).
  void handleEvent(const SDL_Event& event);
  // From pumpEvents, after the events: pending commands and close requests.
  void runPending();

  // The keyboard device reading this window's keys and the screen drawing on
  // it attach themselves here so that they let go before the window goes.
  void attachKeyboard(SdlWindowKeyboard* keyboard);
  void detachKeyboard(SdlWindowKeyboard* keyboard);
  void attachScreen(SdlWindowScreen* screen);
  void detachScreen(SdlWindowScreen* screen);
  SdlWindowScreen* screen() const { return screen_; }

 private:
  void requestClose();
  void setFocus(bool focused);

  SDL_Window* window_ = nullptr;
  uint32_t windowId_ = 0;
  int displayIndex_ = 0;
  std::string title_;
  bool focused_ = false;
  bool shown_ = false;
  bool acceptDrops_ = false;
  bool closePending_ = false;
  std::vector<int> commands_;
  std::function<void()> closeHandler_;
  std::function<void(int)> commandHandler_;
  SdlWindowKeyboard* keyboard_ = nullptr;
  SdlWindowScreen* screen_ = nullptr;
};

}  // namespace platform::sdl
