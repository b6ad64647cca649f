#include "app/application.h"

#include "platform/display.h"
#include "platform/surface.h"

// First version; the display side completes it.
int Application::releaseDisplay() {
  backBuffer.reset();
  primarySurface.reset();
  for (auto& surface : layerSurfaces) surface.reset();
  for (auto& surface : trailSurfaces) surface.reset();
  directDraw2 = nullptr;
  directDraw.reset();
  fullScreen = false;
  surfacesCreated = false;
  return 1;
}
