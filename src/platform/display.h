#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "platform/picture_fill.h"
#include "platform/surface.h"
#include "platform/window.h"

namespace platform {

// The full-screen display of a performance: its mode, flip chain and
// surfaces. Every operation can fail (1 success, 0 failure, or an empty
// pointer), and a failure leaves what existed before as it was.

enum class CooperativeLevel {
  Normal,               // shares the desktop; enough to create surfaces
  ExclusiveFullScreen,  // the window takes the whole screen
};

enum class SurfaceMemory {
  Video,   // where the display can show it without a copy; may be refused
  System,  // always possible where the display has a flip chain at all
};

// The visible picture with one back buffer attached (the flip chain).
class PrimarySurface {
 public:
  virtual ~PrimarySurface() = default;
  // The attached back buffer (owned by the chain, as big as the display
  // mode, in its pixel format), or nullptr when it cannot be had.
  virtual Surface* attachedBackBuffer() = 0;
  // Makes the back buffer's picture visible, waiting for the display (its
  // refresh sets the pace of a performance). 1 when shown.
  virtual int flip() = 0;
};

class Display {
 public:
  virtual ~Display() = default;

  // The second interface of the same object, used for every later call
  // (owned by this object), or nullptr.
  virtual Display* queryDisplay2() = 0;

  // Normal level needs no window. Exclusive full screen takes the given
  // window (the full-screen window) over the whole screen it is on and hides
  // the pointer there.
  virtual int setCooperativeLevel(WindowHandle window, CooperativeLevel level) = 0;

  // Needs exclusive full screen. The picture the flip chain shows is
  // width x height at bitsPerPixel; 0 when the display cannot show that mode.
  virtual int setDisplayMode(int width, int height, int bitsPerPixel) = 0;

  // The flip chain for the current display mode with backBufferCount back
  // buffers (1 is all that is supported), or nullptr (no exclusive mode, no
  // display mode, or that kind of memory refused).
  virtual std::unique_ptr<PrimarySurface> createPrimarySurface(int backBufferCount, SurfaceMemory memory) = 0;

  // A black off-screen surface in system memory in the display's pixel
  // format (RGB565 or RGB555), or nullptr.
  virtual std::unique_ptr<Surface> createSurface(int width, int height) = 0;

  // The green mask of the display's pixel format (GREEN_MASK_565 or _555).
  virtual uint32_t greenMask() const = 0;

  // The screen the window was made on (an index into the backend's
  // screens()), or -1 when unknown.
  virtual int windowScreen(WindowHandle window) const {
    (void)window;
    return -1;
  }
  // The screen exclusive full screen is to cover, chosen before it is
  // taken; -1 (or an index with no screen) keeps the window's own.
  virtual void chooseScreen(int index) { (void)index; }
  // How the mode's picture fills the screen; set before the flip chain is made.
  virtual void setPictureFill(PictureFill fill) { (void)fill; }
  // Once exclusive: the refresh rate of the screen taken, in Hz (0 unknown),
  // and whether a flip waits for that refresh (vsync), which then paces the
  // performance by itself.
  virtual int refreshRate() const { return 0; }
  virtual bool flipWaitsForRefresh() const { return false; }
};

// One connected screen as the performer picks it.
struct ScreenInfo {
  std::string name;  // as the system names the output ("DUMMY1", "HDMI-1")
  Rect bounds;       // in desktop coordinates
  int refreshHz = 0;  // 0 when unknown
};

// Where display objects come from: SDL in the program, the in-memory display
// in tests and tools.
class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  // The display object for the default display driver, or nullptr.
  virtual std::unique_ptr<Display> createDisplay() = 0;
  // The connected screens in the order the program numbers them (the first
  // is number 1); empty when they cannot be listed.
  virtual std::vector<ScreenInfo> screens() { return {}; }
};

}  // namespace platform
