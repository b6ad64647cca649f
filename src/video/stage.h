#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "pixels/frame_geometry.h"
#include "platform/handles.h"
#include "video/surface_slots.h"

namespace platform {
class Display;
class DisplayBackend;
class InputBackend;
class PrimarySurface;
class Surface;
}  // namespace platform
class Keymap;
class Mixer;

// What a performance is played on, chosen by whoever starts it: the display
// and keyboard backends, and the full-screen window both are bound to.
struct StageTarget {
  platform::DisplayBackend* display = nullptr;
  platform::InputBackend* input = nullptr;
  platform::InstanceHandle instance = nullptr;
  platform::WindowHandle window = nullptr;
  // A display that cannot go full screen says so in a message box.
  bool reportFailures = true;
};

// The full-screen side of a performance: the display object, its flip chain,
// the layer and trail surfaces, the mixer, and the frame tick that mixes one
// picture and shows it. The live performance and the offline renderer run
// this same code; only the target differs.
class Stage {
 public:
  Stage();
  virtual ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  std::unique_ptr<platform::PrimarySurface> primarySurface;  // the flip chain
  platform::Surface* backBuffer = nullptr;  // attached to primarySurface, which owns it
  std::unique_ptr<platform::Display> directDraw;
  platform::Display* directDraw2 = nullptr;  // the same object, used after creation
  LayerSurfaces layerSurfaces;
  TrailSurfaces trailSurfaces;
  bool fullScreen = false;
  bool surfacesCreated = false;
  std::unique_ptr<Mixer> mixer;
  // The mixer's frame counters while no performance runs: each performance's
  // mixer takes them over and hands them back, so they run on from one
  // performance to the next as with a single mixer.
  uint32_t alternateCounter = 0;
  bool strobeToggle = true;

  // Sets up the display, the surfaces and the mixer for keymap, and opens its
  // keyboard. Steps that fail leave what they could not make empty.
  int enterFullScreen(Keymap* keymap, const StageTarget& target);
  int leaveFullScreen(Keymap* keymap);
  int idle();
  int frameTick();
  int createDirectDraw(platform::DisplayBackend* backend, platform::WindowHandle window);
  int setFullScreenMode(platform::WindowHandle window, bool reportFailures);
  int createSurfaces(int count);
  int releaseDisplay();

  // The surface the last frame tick showed (what went to the back buffer),
  // or nullptr before the first tick.
  const platform::Surface* shownSurface() const { return shown_; }

 private:
  const platform::Surface* shown_ = nullptr;
};
