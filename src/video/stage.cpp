/*
 * Runs a performance from taking the screen to giving it back. beginPerformance sets up the
 * display, surfaces, mixer and inputs; performancePass then waits for the tick, takes events and
 * runs one frame, in which input, mix, state, flip, stream, monitor and statistics follow in that
 * order. endPerformance closes the inputs and releases the display. The alternate counter and
 * strobe toggle are kept here, so they outlive the mixer made for each performance.
 */
#include "video/stage.h"

#include "perform/keymap.h"
#include "perform/osc_state.h"
#include "platform/display.h"
#include "platform/keyboard_device.h"
#include "platform/message_box.h"
#include "platform/pacing_clock.h"
#include "platform/surface.h"
#include "platform/clock.h"
#include "platform/translation.h"
#include "stream/live_stream.h"
#include "stream/picture_rate.h"
#include "stream/stream_texts.h"
#include "video/effect_rack.h"
#include "video/mixer.h"
#include "video/output_choice.h"
#include "video/performance_state.h"

Stage::Stage() = default;

Stage::~Stage() {
  // The mixer holds pointers to the surface arrays, so it goes before the surfaces are released.
  liveStream.reset();
  mixer.reset();
  releaseDisplay();
}

int Stage::createDisplay(platform::DisplayBackend* backend, platform::WindowHandle window) {
  if (!backend) return 0;
  directDraw = backend->createDisplay();
  if (!directDraw) return 0;
  directDraw2 = directDraw->queryDisplay2();
  if (!directDraw2) return 0;
  return directDraw2->setCooperativeLevel(window, platform::CooperativeLevel::Normal) ? 1 : 0;
}

int Stage::takeScreen(platform::WindowHandle window, bool reportFailures) {
  // Refuses a second take until releaseDisplay has cleared fullScreen.
  if (fullScreen || !directDraw2) return 0;
  if (!directDraw2->setCooperativeLevel(window, platform::CooperativeLevel::ExclusiveFullScreen)) {
    if (reportFailures)
      platform::showWarning(window, platform::localized(VELVAMIX_TEXT("Stage", "フルスクリーンにできません")),
                            platform::localized(VELVAMIX_TEXT("Stage", "DirectDrawエラー")),
                            platform::MessageIcon::Exclamation);
    return 0;
  }
  // Both modes are 16 bits deep; 640x480 is tried only when 320x240 is refused.
  if (!directDraw2->setDisplayMode(320, 240, 16) && !directDraw2->setDisplayMode(640, 480, 16)) return 0;
  // The back buffer is reached through the primary surface, so the pointer is cleared before its
  // owner goes.
  backBuffer = nullptr;
  primarySurface.reset();
  primarySurface = directDraw2->createPrimarySurface(1, platform::SurfaceMemory::Video);
  if (!primarySurface) primarySurface = directDraw2->createPrimarySurface(1, platform::SurfaceMemory::System);
  if (!primarySurface) return 0;
  backBuffer = primarySurface->attachedBackBuffer();
  if (!backBuffer) return 0;
  // Set only after every step worked, so a failure on the way leaves fullScreen false.
  fullScreen = true;
  return 1;
}

int Stage::createSurfaces(int count) {
  if (surfacesCreated || !directDraw2) return 0;
  // The count is clamped to the slots there are: -1 becomes 0, and anything above SURFACE_SLOTS
  // becomes SURFACE_SLOTS.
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

int Stage::beginPerformance(Keymap* keymap, const StageTarget& target) {
  // The result is not checked: without directDraw2, takeScreen and createSurfaces return 0 by
  // themselves, and frameTick does nothing while its surfaces are missing.
  createDisplay(target.display, target.window);
  std::vector<platform::ScreenInfo> screens;
  outputScreen = editorScreen = -1;
  if (directDraw2 && target.display) {
    screens = target.display->screens();
    editorScreen = directDraw2->windowScreen(target.window);
    // The output screen is picked before takeScreen asks for full screen and sets the mode.
    outputScreen = chooseOutputScreen(screens, outputDisplay, editorScreen);
    directDraw2->chooseScreen(outputScreen);
    directDraw2->setPictureFill(pictureFill);
  }
  takeScreen(target.window, target.reportFailures);
  createSurfaces(MAX_LAYERS);
  mixer = std::make_unique<Mixer>();
  mixer->keymap = keymap;
  mixer->layerSurfaces = &layerSurfaces;
  mixer->trailSurfaces = &trailSurfaces;
  // The counter and the toggle continue from where endPerformance saved them.
  mixer->alternateCounter = alternateCounter;
  mixer->effectRack->strobeToggle = strobeToggle;
  mixer->sync = sync;
  if (keymap) keymap->openKeyboard(target.instance, target.window, target.input);
  if (keymap && target.readyPlayerCap > 0) keymap->startReadying(target.readyPlayerCap);
  if (keymap && target.midi && target.midiMap) keymap->openMidi(*target.midi, *target.midiMap);
  if (keymap && target.osc) keymap->openOsc(*target.osc);
  startPacing();
  // After the full-screen window has the keyboard; the monitor never takes it.
  if (fullScreen && target.makeMonitor && editorScreen >= 0 && outputScreen >= 0 && outputScreen != editorScreen &&
      editorScreen < static_cast<int>(screens.size()))
    monitor = target.makeMonitor(screens[static_cast<size_t>(editorScreen)].bounds);
  // Subscribers hear it begin, with everything it starts from.
  if (keymap && target.osc) {
    oscState_ = std::make_unique<OscState>(*target.osc);
    oscState_->tick(*keymap);
  }
  return 1;
}

void Stage::startPacing() {
  int hz = directDraw2 ? directDraw2->refreshRate() : 0;
  if (hz <= 0) hz = DEFAULT_REFRESH_HZ;
  // Whole microseconds, rounded down: 60 Hz gives 16666.
  refreshIntervalUs_ = 1000000 / hz;
  const bool flipWaits = directDraw2 && directDraw2->flipWaitsForRefresh();
  // An interval of 0 switches the pacer off when the flip already waits for the display; pacing as
  // well would wait twice per tick.
  pacer_.start(flipWaits ? 0 : refreshIntervalUs_);
  stats_.reset(platform::pacingClock().nowUs());
}

void Stage::waitForNextTick() {
  if (performing()) pacer_.waitForTick(platform::pacingClock());
}

int Stage::endPerformance(Keymap* keymap) {
  // Ended while OSC is still open; closeOsc comes further down.
  if (oscState_) oscState_->end();
  oscState_.reset();
  if (keymap) {
    keymap->closeMidi();
    keymap->closeOsc();
    keymap->closeKeyboard();
    keymap->stopReadying();
  }
  releaseDisplay();
  if (mixer) {
    // Read back before the mixer is destroyed, for the next beginPerformance.
    alternateCounter = mixer->alternateCounter;
    strobeToggle = mixer->effectRack->strobeToggle;
  }
  mixer.reset();
  // The next performance's stream starts on a grid of its own.
  streamRate_.reset();
  // Cleared with the rate, because a later stream could be allocated at the same address and pass
  // for the old one.
  ratedStream_ = nullptr;
  return 1;
}

int Stage::performancePass(const std::function<void()>& takeEvents) {
  // pace: before the events, so that a key pressed during the wait is in
  // this tick.
  waitForNextTick();
  // events
  if (takeEvents) takeEvents();
  // input, mix, present, monitor, stats; nothing once the events ended the
  // performance
  return idle();
}

int Stage::idle() {
  if (!performing()) return 1;
  frameTick();
  tickEnded();
  return 1;
}

int Stage::frameTick() {
  // The first layer is also what present falls back to, so this check guarantees it a picture to
  // show.
  if (!layerSurfaces[0] || !backBuffer || !primarySurface) return 0;
  const int64_t start = platform::pacingClock().nowUs();
  readInput();
  mix();
  publishState();
  const platform::Surface& picture = present();
  offerToStream(picture);
  showOnMonitor(picture);
  recordStats(start);
  return 1;
}

void Stage::readInput() {
  if (mixer) mixer->pollInput();
}

void Stage::mix() {
  if (mixer) mixer->mixFrame();
}

// The layer the mix ended on goes to the back buffer, and the flip shows it.
const platform::Surface& Stage::present() {
  // resultCount is a count, so 3 means layerSurfaces[2], the layer that the last blend and the
  // effects wrote to. With 0 layers, or an empty slot, the first surface is shown.
  platform::Surface* source = layerSurfaces[0].get();
  if (mixer && mixer->resultCount > 0 && mixer->resultCount <= static_cast<uint32_t>(SURFACE_SLOTS) &&
      layerSurfaces[mixer->resultCount - 1])
    source = layerSurfaces[mixer->resultCount - 1].get();
  backBuffer->blt(*source);
  primarySurface->flip();
  shown_ = source;
  return *source;
}

// A copy into the stream's queue, or a picture dropped and counted: the
// tick never waits for the network.
void Stage::offerToStream(const platform::Surface& picture) {
  if (!liveStream) return;
  const int framesPerSecond = liveStream->format().framesPerSecond;
  // The rate is rebuilt when the stream is replaced or its frame rate changes; ratedStream_ serves
  // only for this comparison.
  if (!streamRate_ || ratedStream_ != liveStream.get() || streamRate_->framesPerSecond() != framesPerSecond) {
    streamRate_ = std::make_unique<PictureRate>(framesPerSecond);
    ratedStream_ = liveStream.get();
  }
  // The same reading decides whether a picture is due and stamps it.
  const int64_t nowUs = platform::programClock().nowUs();
  if (streamRate_->take(nowUs)) liveStream->offerPicture(picture, nowUs);
}

void Stage::showOnMonitor(const platform::Surface& picture) {
  if (!monitor || !mixer || !mixer->keymap) return;
  // recordStats runs last in the tick, so the figures shown here reach up to the tick before.
  platform::MonitorState state = describePerformance(*mixer->keymap, stats_);
  if (liveStream) state.text += "\n" + streamTexts::monitorLine(liveStream->stats());
  monitor->show(picture, state);
}

// After the mix, which may have ended clips that ran out.
void Stage::publishState() {
  if (oscState_ && mixer && mixer->keymap) oscState_->tick(*mixer->keymap);
}

void Stage::recordStats(int64_t startUs) {
  // The span covers the whole tick, from before the input to after the monitor.
  stats_.record(startUs, platform::pacingClock().nowUs(), refreshIntervalUs_);
}

int Stage::releaseDisplay() {
  // The monitor shows the display's picture and goes with it.
  monitor.reset();
  pacer_.stop();
  backBuffer = nullptr;
  shown_ = nullptr;
  primarySurface.reset();
  for (auto& surface : layerSurfaces) surface.reset();
  for (auto& surface : trailSurfaces) surface.reset();
  // The surfaces are released before the display object that created them, and directDraw2,
  // obtained from it, is cleared along with it.
  directDraw.reset();
  directDraw2 = nullptr;
  // Clearing both flags lets takeScreen and createSurfaces work again for the next performance.
  fullScreen = false;
  surfacesCreated = false;
  return 1;
}
