#include <cstdio>

#include "app/application.h"
#include "app/globals.h"
#include "perform/keymap.h"
#include "platform/display.h"
#include "platform/keyboard_device.h"
#include "platform/midi_input.h"
#include "perform/midi_learn.h"
#include "platform/window_system.h"
#include "video/tick_stats.h"

namespace {

StageTarget liveTarget() {
  StageTarget target;
  target.display = platform::displayBackend();
  target.input = platform::inputBackend();
  target.instance = g_instance;
  target.window = g_mainWindow;
  target.midi = platform::midiInput();
  if (g_app) target.midiMap = &g_app->midiMap;
  target.makeMonitor = [](const platform::Rect& screen) -> std::unique_ptr<platform::MonitorWindow> {
    auto* system = platform::windowSystem();
    return system ? system->createMonitorWindow(screen) : nullptr;
  };
  return target;
}

}  // namespace

int Application::enterFullScreen() {
  // Learning stops with the editor; a map edited meanwhile and a device
  // plugged in since take effect now.
  if (midiLearn) midiLearn->cancel();
  loadMidiMap();
  connectMidiPorts();
  return Stage::enterFullScreen(keymap.get(), liveTarget());
}

int Application::leaveFullScreen() {
  // Only a performance that showed frames has anything to tell.
  if (fullScreen && surfacesCreated) std::fprintf(stderr, "%s\n", tickSummary(tickStats()).c_str());
  return Stage::leaveFullScreen(keymap.get());
}

int Application::createDirectDraw() { return Stage::createDirectDraw(platform::displayBackend(), g_mainWindow); }

int Application::setFullScreenMode() { return Stage::setFullScreenMode(g_mainWindow, true); }
