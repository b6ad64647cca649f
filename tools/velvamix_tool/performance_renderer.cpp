/*
 * Runs the application frame by frame on an in-memory display and keyboard and a clock set by
 * hand. The constructor installs these before it creates the environment, and the destructor
 * undoes the steps in reverse. After start has loaded the keymap and entered full screen, each
 * tick sets the clock, types the key changes and runs one idle pass. During that pass the
 * display's callback stores the picture and raises the flag that tick then checks.
 */
#include "performance_renderer.h"

#include "app/application.h"
#include "app/globals.h"
#include "files/file_commands.h"
#include "perform/keymap.h"
#include "platform/display.h"
#include "platform/keyboard_device.h"
#include "video/effect_rack.h"
#include "video/frame_geometry.h"
#include "video/mixer.h"

PerformanceRenderer::PerformanceRenderer(platform::ClipBackend* clips, uint32_t greenMask, int fps)
    : greenMask_(greenMask), fps_(fps) {
  platform::setProgramClock(&clock_);
  display_.setGreenMask(greenMask);
  display_.setKeptFrames(0);
  // A frame of another size neither replaces picture_ nor counts as presented.
  display_.onPresent = [this](const platform::PresentedFrame& frame) {
    if (frame.width != FRAME_WIDTH || frame.height != FRAME_HEIGHT) return;
    picture_ = frame.pixels;
    presented_ = true;
  };
  platform::setDisplayBackend(&display_);
  platform::setInputBackend(&input_);
  environment_ = std::make_unique<ToolEnvironment>(clips);
}

PerformanceRenderer::~PerformanceRenderer() {
  // Reset by hand, because members are destroyed only after this body, when the backends are
  // already unset.
  environment_.reset();
  platform::setInputBackend(nullptr);
  platform::setDisplayBackend(nullptr);
  platform::setProgramClock(nullptr);
}

bool PerformanceRenderer::start(const std::string& keymapPath, std::string& error) {
  // The keymap file: Open on a fresh keymap is New (nothing to clear), then
  // the reader.
  switch (g_app->fileCommands->readKeymapFileChecked(keymapPath)) {
    case KeymapRead::READ:
      break;
    case KeymapRead::NOT_OPENED:
      error = keymapPath + ": cannot be read";
      return false;
    case KeymapRead::NOT_A_KEYMAP:
      error = keymapPath + ": not a keymap file";
      return false;
  }
  // A fresh performance: every surface is new and black; the counters that
  // otherwise live on from one performance to the next start over.
  g_alternateCounter = 0;
  g_strobeToggle = true;
  // Tick 0 falls at 0 ms too, so entering full screen and the first frame share one time.
  clock_.ms = 0;
  g_app->enterFullScreen();
  if (!g_app->fullScreen || !g_app->surfacesCreated || !g_app->mixer || !g_app->keymap->keyboard) {
    error = "the in-memory display could not be set up";
    return false;
  }
  // Replaces whatever was presented while entering full screen, so picture() is black and of full
  // size before the first tick.
  picture_.assign(static_cast<size_t>(FRAME_PIXELS), 0);
  return true;
}

bool PerformanceRenderer::tick(uint32_t k, const ScriptedKeyEvent* first, const ScriptedKeyEvent* last,
                               std::string& error) {
  // Worked out from k instead of added up, so rounding does not pile up: at 60 fps ticks 1, 2 and
  // 3 fall at 16, 33 and 50 ms.
  clock_.ms = static_cast<int32_t>(tickTimeMs(k, fps_));
  for (const ScriptedKeyEvent* event = first; event != last; ++event) {
    if (event->down)
      input_.keyDown(event->code);
    else
      input_.keyUp(event->code);
  }
  // Cleared right before the idle pass, so that a picture left from an earlier tick cannot pass
  // for this one.
  presented_ = false;
  g_app->idle();
  display_.clearCalls();
  if (!presented_) {
    error = "frame " + std::to_string(k) + " was not presented";
    return false;
  }
  return true;
}
