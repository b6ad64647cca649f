#include "app/application.h"
#include "app/globals.h"
#include "perform/keymap.h"
#include "platform/display.h"
#include "platform/keyboard_device.h"
#include "platform/midi_input.h"
#include "perform/midi_learn.h"

namespace {

StageTarget liveTarget() {
  StageTarget target;
  target.display = platform::displayBackend();
  target.input = platform::inputBackend();
  target.instance = g_instance;
  target.window = g_mainWindow;
  target.midi = platform::midiInput();
  if (g_app) target.midiMap = &g_app->midiMap;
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

int Application::leaveFullScreen() { return Stage::leaveFullScreen(keymap.get()); }

int Application::createDirectDraw() { return Stage::createDirectDraw(platform::displayBackend(), g_mainWindow); }

int Application::setFullScreenMode() { return Stage::setFullScreenMode(g_mainWindow, true); }
