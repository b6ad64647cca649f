#pragma once
#include <array>
#include <memory>

#include "video/frame_geometry.h"

namespace platform {
class Display;
class PrimarySurface;
class Surface;
}  // namespace platform
class Mixer;
class Keymap;
class FileCommands;
class Panel;

// The one object that owns every long-lived object of the program.
class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Display side (app/application_display.cpp).
  std::unique_ptr<platform::PrimarySurface> primarySurface;  // the flip chain
  platform::Surface* backBuffer = nullptr;  // attached to primarySurface, which owns it
  std::unique_ptr<platform::Display> directDraw;
  platform::Display* directDraw2 = nullptr;  // the same object, used after creation
  std::array<std::unique_ptr<platform::Surface>, SURFACE_SLOTS> layerSurfaces;
  std::array<std::unique_ptr<platform::Surface>, TRAIL_SURFACES> trailSurfaces;
  bool fullScreen = false;
  bool surfacesCreated = false;

  std::unique_ptr<Mixer> mixer;
  std::unique_ptr<Keymap> keymap;
  std::unique_ptr<FileCommands> fileCommands;
  std::unique_ptr<Panel> panel;

  int enterFullScreen();
  int leaveFullScreen();
  int idle();
  int frameTick();
  int createDirectDraw();
  int setFullScreenMode();
  int createSurfaces(int count);
  int releaseDisplay();

  // Start-up (app/application.cpp).
  int initialize();
};
