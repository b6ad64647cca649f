/*
 * Keeps one SDL window through its life: made hidden on the wanted display, made again if another
 * is chosen, then sized and shown by takeScreen. handleEvent turns SDL events into focus changes,
 * key calls and a close flag; runPending later calls the handlers for queued commands and for that
 * flag. The constructor registers the window in g_current, through which the event pump finds it
 * and runPending notices that a handler destroyed it. The attached keyboard and screen are
 * borrowed pointers, told through windowGone before the SDL window is destroyed.
 */
#include "backends/sdl/sdl_full_screen_window.h"

namespace platform::sdl {
namespace {
// Set only once a constructor has its SDL window, so a window that failed to open is never
// current.
SdlFullScreenWindow* g_current = nullptr;

// The first display whose bounds hold the point, or 0 when none does. Right and bottom edges are
// outside: with two displays 1920 wide side by side from x = 0, x = 1920 is on the second.
int displayAt(int x, int y) {
  int count = SDL_GetNumVideoDisplays();
  SDL_Point point{x, y};
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&point, &bounds)) return i;
  }
  return 0;
}
}  // namespace

SdlFullScreenWindow::SdlFullScreenWindow(int screenX, int screenY) {
  if (!ensureVideo()) return;
  displayIndex_ = displayAt(screenX, screenY);
  SDL_Rect bounds{0, 0, 0, 0};
  SDL_GetDisplayBounds(displayIndex_, &bounds);
  window_ = SDL_CreateWindow("", bounds.x, bounds.y, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (!window_) return;
  windowId_ = SDL_GetWindowID(window_);
  SDL_EventState(SDL_DROPFILE, SDL_IGNORE);
  SDL_EventState(SDL_TEXTINPUT, SDL_IGNORE);
  SDL_StopTextInput();
  g_current = this;
}

SdlFullScreenWindow::~SdlFullScreenWindow() {
  // A window made later may have taken over g_current, and its registration must stay.
  if (g_current == this) g_current = nullptr;
  if (keyboard_) keyboard_->windowGone();
  if (screen_) screen_->windowGone();
  if (window_) SDL_DestroyWindow(window_);
  SDL_ShowCursor(SDL_ENABLE);
}

SdlFullScreenWindow* SdlFullScreenWindow::current() { return g_current; }

void SdlFullScreenWindow::chooseScreen(int index) {
  if (!window_ || shown_ || index < 0 || index >= SDL_GetNumVideoDisplays() || index == displayIndex_) return;
  // Made again where it is to go: SDL places full screen by the display it
  // last saw the window on, and a hidden window that was only moved has not
  // told it yet.
  SDL_Rect bounds{0, 0, 0, 0};
  if (SDL_GetDisplayBounds(index, &bounds) != 0) return;
  // The new window is made before the old one goes, so a failure leaves window_, windowId_ and
  // displayIndex_ as they were.
  SDL_Window* moved = SDL_CreateWindow("", bounds.x, bounds.y, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (!moved) return;
  SDL_DestroyWindow(window_);
  window_ = moved;
  // The new window has its own id; with the old one kept, handleEvent would drop its events.
  windowId_ = SDL_GetWindowID(window_);
  if (!title_.empty()) SDL_SetWindowTitle(window_, title_.c_str());
  displayIndex_ = index;
}

Rect SdlFullScreenWindow::screenBounds() const {
  SDL_Rect bounds{0, 0, 0, 0};
  SDL_GetDisplayBounds(displayIndex_, &bounds);
  // SDL gives a size, Rect takes the far edges: x 1920 with width 1280 ends at 3200.
  return Rect{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
}

int SdlFullScreenWindow::takeScreen() {
  if (!window_) return 0;
  SDL_Rect bounds{0, 0, 0, 0};
  SDL_DisplayMode desktop;
  if (SDL_GetDisplayBounds(displayIndex_, &bounds) != 0) return 0;
  if (SDL_GetDesktopDisplayMode(displayIndex_, &desktop) != 0) {
    desktop.w = bounds.w;
    desktop.h = bounds.h;
  }
  // Placed and sized by hand: without a window manager nothing else would.
  // Where one runs, full screen on the desktop's mode keeps its panels off.
  SDL_SetWindowPosition(window_, bounds.x, bounds.y);
  SDL_SetWindowSize(window_, desktop.w, desktop.h);
  SDL_ShowWindow(window_);
  SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_RaiseWindow(window_);
  SDL_SetWindowInputFocus(window_);
  shown_ = true;
  // Focus may already be here before its event is polled; when that event comes, setFocus sees no
  // change and the keyboard is told once.
  if (SDL_GetKeyboardFocus() == window_) setFocus(true);
  return 1;
}

void SdlFullScreenWindow::setTitle(const std::string& title) {
  title_ = title;
  if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

// The display repaints the whole window at every flip.
void SdlFullScreenWindow::invalidate(const Rect&) {}
void SdlFullScreenWindow::paintNow() {}

void SdlFullScreenWindow::postCommand(int commandId) { commands_.push_back(commandId); }

void SdlFullScreenWindow::setCursor(CursorShape shape) {
  SDL_ShowCursor(shape == CursorShape::Hidden ? SDL_DISABLE : SDL_ENABLE);
}

void SdlFullScreenWindow::acceptDrops(bool accept) { acceptDrops_ = accept; }

void SdlFullScreenWindow::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.windowID != windowId_) return;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          setFocus(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
          setFocus(false);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          requestClose();
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (event.key.windowID != windowId_ || event.key.repeat != 0) return;
      bool down = event.type == SDL_KEYDOWN;
      SDL_Scancode scancode = event.key.keysym.scancode;
      if (focused_ && keyboard_) keyboard_->keyEvent(scancode, down, event.key.timestamp);
      // Checked apart from focused_ and after the key was passed on, so the keyboard sees this F4
      // too.
      if (down && scancode == SDL_SCANCODE_F4 && (event.key.keysym.mod & KMOD_ALT)) requestClose();
      break;
    }
    default:
      break;
  }
}

void SdlFullScreenWindow::runPending() {
  // Handlers may post further commands or destroy this window: work on copies.
  std::vector<int> commands;
  // Commands posted by a handler wait for the next call: with 5 and 7 queued, if 5 posts 9, then 7
  // runs now and 9 next time.
  commands.swap(commands_);
  for (int command : commands) {
    if (commandHandler_) {
      auto handler = commandHandler_;
      handler(command);
      // Compares the global because members may be gone by now; the remaining commands and a
      // pending close are dropped with the window.
      if (g_current != this) return;
    }
  }
  if (!closePending_) return;
  // Cleared before the handler, which may destroy this window; a close requested during it stays
  // pending for the next call.
  closePending_ = false;
  if (closeHandler_) {
    auto handler = closeHandler_;
    handler();
  }
}

void SdlFullScreenWindow::requestClose() {
  closePending_ = true;
}

void SdlFullScreenWindow::setFocus(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  if (keyboard_) keyboard_->windowFocusChanged(focused);
}

void SdlFullScreenWindow::attachKeyboard(SdlWindowKeyboard* keyboard) {
  // The keyboard being replaced is told to let go, or it would keep pointing at this window
  // without being told of its end.
  if (keyboard_ && keyboard_ != keyboard) keyboard_->windowGone();
  keyboard_ = keyboard;
}

void SdlFullScreenWindow::detachKeyboard(SdlWindowKeyboard* keyboard) {
  if (keyboard_ == keyboard) keyboard_ = nullptr;
}

void SdlFullScreenWindow::attachScreen(SdlWindowScreen* screen) {
  if (screen_ && screen_ != screen) screen_->windowGone();
  screen_ = screen;
}

void SdlFullScreenWindow::detachScreen(SdlWindowScreen* screen) {
  // A screen that was already replaced cannot unhook its successor.
  if (screen_ == screen) screen_ = nullptr;
}

}  // namespace platform::sdl
