/*
 * Answers the editor's calls from the process-wide globals, looked up afresh each time, so one
 * host serves before, during and after the life of g_app.
 */
#include "app/app_host.h"

#include "app/application.h"
#include "app/globals.h"
#include "app/keymap_edits.h"
#include "app/take_commands.h"
#include "panel/panel.h"
#include "perform/editor_host.h"
#include "perform/keymap.h"
#include "perform/keymap_hooks.h"

namespace {

class AppHost : public EditorHost {
 public:
  Keymap* keymap() override { return g_app ? g_app->keymap.get() : nullptr; }
  platform::WindowHandle window() override { return g_mainWindow; }
  std::string windowTitle() override { return g_windowTitle; }
  std::string currentFileName() override { return g_currentFileName; }
  void setCurrentFileName(const std::string& name) override { g_currentFileName = name; }

  MidiLearn* midiLearn() override { return g_app ? g_app->midiLearn.get() : nullptr; }
  AutopilotView autopilotView() override { return currentAutopilotView(); }
  void keymapCleared() override {
    // edits has its own check because initialize makes it after the keymap and the destructor
    // resets it earlier.
    if (g_app && g_app->edits) g_app->edits->cleared();
  }
  void keymapSaved() override {
    if (g_app && g_app->edits) g_app->edits->saved();
  }

  // Through the panel when there is one, else through the keymap's hooks.
  void repaintAll() override {
    // keymap() is already null without g_app, so the second branch needs no such check; with
    // neither panel nor hooks, nothing is repainted.
    if (g_app && g_app->panel) {
      g_app->panel->repaintAll();
    } else if (Keymap* map = keymap(); map && map->hooks) {
      map->hooks->requestRepaint(0, 0, 640, 260);
    }
  }
};

}  // namespace

EditorHost& appHost() {
  static AppHost host;
  return host;
}
