#pragma once
#include <array>
#include <functional>
#include <cstdint>
#include <memory>

#include "beat/sync_options.h"
#include "perform/ready_players.h"
#include "pixels/frame_geometry.h"
#include "platform/handles.h"
#include "platform/monitor_window.h"
#include "platform/picture_fill.h"
#include "platform/window.h"
#include "video/frame_pacer.h"
#include "video/surface_slots.h"
#include "video/tick_stats.h"

namespace platform {
class Display;
class DisplayBackend;
class InputBackend;
class MidiInput;
class OscServer;
class PrimarySurface;
class Surface;
}  // namespace platform
class Keymap;
class LiveStream;
class PictureRate;
class MidiMap;
class Mixer;
class OscState;

// What a performance is played on, chosen by whoever starts it: the display
// and keyboard backends, and the full-screen window both are bound to.
struct StageTarget {
  platform::DisplayBackend* display = nullptr;
  platform::InputBackend* input = nullptr;
  platform::InstanceHandle instance = nullptr;
  platform::WindowHandle window = nullptr;
  // MIDI played as keys, through midiMap; none when either is missing.
  platform::MidiInput* midi = nullptr;
  const MidiMap* midiMap = nullptr;
  // OSC played as keys, and the server whose subscribers hear the
  // performance's state each tick; none when missing (a render).
  platform::OscServer* osc = nullptr;
  // A display that cannot go full screen says so in a message box.
  bool reportFailures = true;
  // How many players of the shown bank are opened ahead, off the tick
  // (perform/ready_players.h); 0 opens every clip in the tick.
  int readyPlayerCap = MAX_READY_PLAYERS;
  // Makes the monitor on the screen with these bounds, for a performance
  // that plays on another screen than the editor's; may be empty.
  std::function<std::unique_ptr<platform::MonitorWindow>(const platform::Rect& screen)> makeMonitor;
};

// Where no refresh rate is known, the tick is paced to this.
constexpr int DEFAULT_REFRESH_HZ = 60;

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

  // The performer's choices, kept from one performance to the next: the
  // display number to play on (1 = the first screen; 0 or one not connected:
  // the screen the full-screen window was made on, the editor's), the fill
  // and the sync options.
  int outputDisplay = 0;
  platform::PictureFill pictureFill = platform::PictureFill::WholePixels;
  // What plays on the beat, handed to each performance's mixer.
  SyncOptions sync;

  // During a performance: the screen played on (-1 unknown), the editor's,
  // and the monitor when those differ.
  int outputScreen = -1;
  int editorScreen = -1;
  std::unique_ptr<platform::MonitorWindow> monitor;
  // The performance going out live, when it does (set and ended by whoever
  // runs the performance): the tick offers it the pictures presented at the
  // stream's rate, at the program clock's time, and the monitor shows its
  // line.
  std::unique_ptr<LiveStream> liveStream;

  // Sets up the display, the surfaces and the mixer for keymap, and opens its
  // keyboard. Steps that fail leave what they could not make empty.
  int beginPerformance(Keymap* keymap, const StageTarget& target);
  int endPerformance(Keymap* keymap);
  int createDisplay(platform::DisplayBackend* backend, platform::WindowHandle window);
  int takeScreen(platform::WindowHandle window, bool reportFailures);
  int createSurfaces(int count);
  int releaseDisplay();

  // One pass of a performance, as the event loop runs it: pace, events,
  // input, mix, present, monitor, stats. takeEvents hands the full-screen
  // window's events on (keys to the keyboard, a close to the window
  // procedure); it may end the performance, and then no picture follows.
  int performancePass(const std::function<void()>& takeEvents);
  // The frame tick while a performance is on (both flags set), then
  // tickEnded; nothing otherwise. Always 1.
  int idle();
  // The picture of one pass without pacing or events, as the renderer runs
  // it: input, mix, present, monitor, stats. 0 when a surface is missing.
  int frameTick();

  // Waits until the next frame tick is due where the flip does not wait for
  // the display itself; returns at once otherwise. Runs before the window's
  // events are taken, so a key pressed meanwhile acts on the next picture.
  void waitForNextTick();
  bool paced() const { return pacer_.pacing(); }
  // One refresh interval of the screen played on, in microseconds.
  int64_t refreshIntervalUs() const { return refreshIntervalUs_; }
  const TickStats& tickStats() const { return stats_; }

  // The surface the last frame tick showed (what went to the back buffer),
  // or nullptr before the first tick.
  const platform::Surface* shownSurface() const { return shown_; }

 protected:
  // After each frame tick of the event loop's passes; may end the
  // performance, and nothing of the stage is touched after it.
  virtual void tickEnded() {}

 private:
  void startPacing();
  bool performing() const { return fullScreen && surfacesCreated; }
  // The steps of a frame tick, in their order.
  void readInput();
  void mix();
  const platform::Surface& present();
  void offerToStream(const platform::Surface& picture);
  void showOnMonitor(const platform::Surface& picture);
  void publishState();
  void recordStats(int64_t startUs);

  const platform::Surface* shown_ = nullptr;
  // The stream's rate over the presented pictures, made with the stream.
  const LiveStream* ratedStream_ = nullptr;
  std::unique_ptr<PictureRate> streamRate_;
  FramePacer pacer_;
  int64_t refreshIntervalUs_ = 0;
  TickStats stats_;
  // What the performance tells OSC subscribers; only while one runs.
  std::unique_ptr<OscState> oscState_;
};
