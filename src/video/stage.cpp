#include "video/stage.h"

#include "perform/keymap.h"
#include "platform/display.h"
#include "platform/keyboard_device.h"
#include "platform/message_box.h"
#include "platform/surface.h"
#include "video/effect_rack.h"
#include "video/mixer.h"

Stage::Stage() = default;

Stage::~Stage() {
  mixer.reset();
  releaseDisplay();
}

int Stage::createDirectDraw(platform::DisplayBackend* backend, platform::WindowHandle window) {
  if (!backend) return 0;
  directDraw = backend->createDisplay();
  if (!directDraw) return 0;
  directDraw2 = directDraw->queryDisplay2();
  if (!directDraw2) return 0;
  return directDraw2->setCooperativeLevel(window, platform::CooperativeLevel::Normal) ? 1 : 0;
}

int Stage::setFullScreenMode(platform::WindowHandle window, bool reportFailures) {
  if (fullScreen || !directDraw2) return 0;
  if (!directDraw2->setCooperativeLevel(window, platform::CooperativeLevel::ExclusiveFullScreen)) {
    if (reportFailures)
      platform::showWarning(window, "フルスクリーンにできません", "DirectDrawエラー",
                            platform::MessageIcon::Exclamation);
    return 0;
  }
  if (!directDraw2->setDisplayMode(320, 240, 16) && !directDraw2->setDisplayMode(640, 480, 16)) return 0;
  backBuffer = nullptr;
  primarySurface.reset();
  primarySurface = directDraw2->createPrimarySurface(1, platform::SurfaceMemory::Video);
  if (!primarySurface) primarySurface = directDraw2->createPrimarySurface(1, platform::SurfaceMemory::System);
  if (!primarySurface) return 0;
  backBuffer = primarySurface->attachedBackBuffer();
  if (!backBuffer) return 0;
  fullScreen = true;
  return 1;
}

int Stage::createSurfaces(int count) {
  if (surfacesCreated || !directDraw2) return 0;
  if (count < 0) count = 0;
  if (count > SURFACE_SLOTS) count = SURFACE_SLOTS;
  for (int i = 0; i < count; ++i) {
    layerSurfaces[i] = directDraw2->createSurface(FRAME_WIDTH, FRAME_HEIGHT);
    if (!layerSurfaces[i]) return 0;
  }
  for (auto& trail : trailSurfaces) {
    trail = directDraw2->createSurface(FRAME_WIDTH, FRAME_HEIGHT);
    if (!trail) return 0;
  }
  surfacesCreated = true;
  return 1;
}

int Stage::enterFullScreen(Keymap* keymap, const StageTarget& target) {
  createDirectDraw(target.display, target.window);
  setFullScreenMode(target.window, target.reportFailures);
  createSurfaces(MAX_LAYERS);
  mixer = std::make_unique<Mixer>();
  mixer->keymap = keymap;
  mixer->layerSurfaces = &layerSurfaces;
  mixer->trailSurfaces = &trailSurfaces;
  mixer->alternateCounter = alternateCounter;
  mixer->effectRack->strobeToggle = strobeToggle;
  if (keymap) keymap->openKeyboard(target.instance, target.window, target.input);
  return 1;
}

int Stage::leaveFullScreen(Keymap* keymap) {
  if (keymap) keymap->closeKeyboard();
  releaseDisplay();
  if (mixer) {
    alternateCounter = mixer->alternateCounter;
    strobeToggle = mixer->effectRack->strobeToggle;
  }
  mixer.reset();
  return 1;
}

int Stage::idle() {
  if (fullScreen && surfacesCreated) frameTick();
  return 1;
}

int Stage::frameTick() {
  if (!layerSurfaces[0] || !backBuffer || !primarySurface) return 0;
  if (mixer) {
    mixer->pollInput();
    mixer->mixFrame();
  }
  platform::Surface* source = layerSurfaces[0].get();
  if (mixer && mixer->resultCount > 0 && mixer->resultCount <= static_cast<uint32_t>(SURFACE_SLOTS) &&
      layerSurfaces[mixer->resultCount - 1])
    source = layerSurfaces[mixer->resultCount - 1].get();
  backBuffer->blt(*source);
  primarySurface->flip();
  shown_ = source;
  return 1;
}

int Stage::releaseDisplay() {
  backBuffer = nullptr;
  shown_ = nullptr;
  primarySurface.reset();
  for (auto& surface : layerSurfaces) surface.reset();
  for (auto& surface : trailSurfaces) surface.reset();
  directDraw.reset();
  directDraw2 = nullptr;
  fullScreen = false;
  surfacesCreated = false;
  return 1;
}
