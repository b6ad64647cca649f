#include <cstdio>

#include "app/application.h"
#include "app/globals.h"
#include "app/sound_capture.h"
#include "takes/autopilot.h"
#include "perform/keymap.h"
#include "takes/take_recorder.h"
#include "takes/take_state.h"
#include "platform/display.h"
#include "platform/keyboard_device.h"
#include "platform/midi_input.h"
#include "perform/midi_learn.h"
#include "platform/services.h"
#include "platform/window_system.h"
#include "video/tick_stats.h"
#include "takes/take_archive.h"
#include "video/effect_rack.h"
#include "video/mixer.h"

namespace {

StageTarget liveTarget() {
  StageTarget target;
  target.display = platform::services().display;
  target.input = platform::services().input;
  target.instance = g_instance;
  target.window = g_mainWindow;
  target.midi = platform::services().midi;
  if (g_app) target.midiMap = &g_app->midiMap;
  target.osc = platform::services().osc;
  target.makeMonitor = [](const platform::Rect& screen) -> std::unique_ptr<platform::MonitorWindow> {
    auto* system = platform::services().windows;
    return system ? system->createMonitorWindow(screen) : nullptr;
  };
  return target;
}

// The take's sound on the default output, by the replay's base clock; none,
// with one line on the standard error, where it cannot be had.
std::unique_ptr<TakeSoundPlayer> takeSoundPlayer(const TakeSound& sound, platform::Clock* base) {
  platform::AudioFileDecoder* files = platform::services().audioFiles;
  platform::AudioPlaybackBackend* outputs = platform::services().audioPlayback;
  std::string error = "no sound output";
  std::unique_ptr<TakeSoundPlayer> player;
  if (files && outputs)
    player = TakeSoundPlayer::open(sound.path, base ? *base : platform::programClock(), *files, *outputs, error);
  if (!player) std::fprintf(stderr, "velvamix: the take's sound is not played: %s\n", error.c_str());
  return player;
}

}  // namespace

void Application::armAutopilot(std::shared_ptr<const Take> take, bool loop) {
  autopilotTake_ = std::move(take);
  autopilotLoop_ = loop;
}

Keymap* Application::performedKeymap() const { return autopilotKeymap_ ? autopilotKeymap_.get() : keymap.get(); }

int Application::enterFullScreen() {
  // Learning stops with the editor; a map edited meanwhile and a device
  // plugged in since take effect now.
  if (midiLearn) midiLearn->cancel();
  loadMidiMap();
  connectMidiPorts();
  if (!keymap) return beginPerformance(nullptr, liveTarget());
  if (autopilotTake_) {
    // A replay plays on a keymap of the take's own, so the editor's keymap and
    // its performance state are left as they were.
    autopilot_ = std::make_unique<Autopilot>(autopilotTake_, autopilotLoop_, keymap->clock);
    if (autopilotTake_->sound) autopilot_->playSound(takeSoundPlayer(*autopilotTake_->sound, keymap->clock));
    autopilotKeymap_ = std::make_unique<Keymap>();
    autopilotKeymap_->installPresets();
    autopilotKeymap_->clock = &autopilot_->clock();
    assignTakeClips(*autopilotKeymap_, autopilotTake_->clips);
    restoreTakeStart(*autopilotKeymap_, autopilotTake_->start);
    liveAlternateCounter_ = alternateCounter;
    liveStrobeToggle_ = strobeToggle;
    liveSync_ = sync;
    alternateCounter = autopilotTake_->start.alternateCounter;
    strobeToggle = autopilotTake_->start.strobeToggle;
    // The take's beats play on the options it was played with.
    sync = autopilotTake_->start.sync;
  }
  Keymap* performed = performedKeymap();
  // Live performances play by the program's beat clock; renders have none.
  performed->beatClock = beatClock.get();
  const int result = beginPerformance(performed, liveTarget());
  if (!recorder) recorder = std::make_unique<TakeRecorder>();
  if (mixer) {
    const std::string name = autopilotTake_ ? autopilotTake_->keymapName : g_currentFileName;
    recorder->begin(*performed, name, mixer->alternateCounter, mixer->effectRack->strobeToggle, sync);
    performed->recorder = recorder.get();
    SoundCapture* sound = canRecordSound() || streamWanted() ? openPerformanceSound() : nullptr;
    startSoundRecording(name);
    startStream(sound);
  }
  performed->autopilot = autopilot_.get();
  return result;
}

int Application::leaveFullScreen() {
  // Only a performance that showed frames has anything to tell.
  if (fullScreen && surfacesCreated) std::fprintf(stderr, "%s\n", tickSummary(tickStats()).c_str());
  Keymap* performed = performedKeymap();
  if (performed) {
    performed->recorder = nullptr;
    performed->autopilot = nullptr;
    performed->beatClock = nullptr;
  }
  stopStream();
  const int result = endPerformance(performed);
  Take take;
  const bool kept = recorder && recorder->finish(take);
  finishSoundRecording(kept ? &take : nullptr);
  if (kept) {
    lastTake = std::make_shared<const Take>(std::move(take));
    if (takes) takes->keep(lastTake);
  }
  if (autopilotKeymap_) {
    alternateCounter = liveAlternateCounter_;
    strobeToggle = liveStrobeToggle_;
    sync = liveSync_;
  }
  autopilotKeymap_.reset();
  autopilot_.reset();
  autopilotTake_.reset();
  return result;
}

int Application::createDirectDraw() { return createDisplay(platform::services().display, g_mainWindow); }

int Application::setFullScreenMode() { return takeScreen(g_mainWindow, true); }
