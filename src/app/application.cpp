#include "app/application.h"

#include "app/beat_sources.h"
#include "app/globals.h"
#include "app/has_mmx.h"
#include "app/keymap_edits.h"
#include "app/sound_capture.h"
#include "app/stage_choices.h"
#include "beat/beat_clock.h"
#include "files/file_commands.h"
#include "panel/panel.h"
#include "takes/autopilot.h"
#include "takes/take_recorder.h"
#include "takes/sound_recorder.h"
#include "takes/take_archive.h"
#include "perform/keymap.h"
#include "perform/midi_learn.h"
#include "platform/display.h"
#include "platform/message_box.h"
#include "platform/services.h"
#include "platform/surface.h"
#include "platform/translation.h"
#include "platform/window.h"
#include "platform/window_system.h"
#include "resources/commands.h"
#include "video/mixer.h"

Application::Application() = default;

Application::~Application() {
  if (g_mainWindow) g_mainWindow->acceptDrops(false);
  // A stream and a sound recorded for no take go, before the capture feeding
  // them.
  stopStream();
  finishSoundRecording(nullptr);
  // The source stops (its threads joined) before the clock it feeds goes.
  beatSources.reset();
  // Users before what they use: the panel and the file commands work on the
  // keymap, the mixer on the keymap and the surfaces.
  takes.reset();
  edits.reset();
  panel.reset();
  fileCommands.reset();
  mixer.reset();
  keymap.reset();
  releaseDisplay();
}

int Application::initialize(EditorHost& host, KeymapHooks& hooks) {
  if (!hasMmx()) {
    platform::showWarning(g_mainWindow, platform::localized(VELVAMIX_TEXT("Application", "MMX使用できません.終了します.")),
                          platform::localized(VELVAMIX_TEXT("Application", "MMX未対応")), platform::MessageIcon::Warning);
    if (g_mainWindow) g_mainWindow->postCommand(CMD_EXIT);
    return 0;
  }
  keymap = std::make_unique<Keymap>();
  // The presets come before anything else exists.
  keymap->installPresets();
  keymap->hooks = &hooks;
  edits = std::make_unique<KeymapEdits>(*keymap);
  fileCommands = std::make_unique<FileCommands>(host);
  panel = std::make_unique<Panel>(host);
  panel->loadSkin();
  midiLearn = std::make_unique<MidiLearn>();
  loadMidiMap();
  connectMidiPorts();
  loadStageChoices(*this);
  beatClock = std::make_unique<BeatClock>();
  beatSources = std::make_unique<BeatSources>(*beatClock);
  loadBeatChoices();
  // The list is read, and takes written, on the archive's thread; the panel
  // shows what changed once the event loop runs again.
  takes = std::make_unique<TakeArchive>(takesFolder.empty() ? defaultTakesFolder() : takesFolder, [] {
    if (auto* system = platform::services().windows)
      system->postTask([] {
        if (g_app && g_app->panel && !g_app->fullScreen) g_app->panel->repaintTransport();
      });
  });
  return 1;
}
