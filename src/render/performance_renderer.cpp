/*
 * Plays a performance tick by tick: sets the clock, types the key changes, runs the stage once and
 * copies out the surface it showed. The two ways to start differ in how they fill the keymap and
 * counters, then share the full-screen entry; the two ways to tick share the copying. A start has
 * to succeed before the first tick, because it binds the stage to the display and sizes the
 * picture buffer.
 */
#include "render/performance_renderer.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "files/keymap_file.h"
#include "perform/key_record_taps.h"
#include "perform/keyboard_input.h"
#include "perform/keymap.h"
#include "takes/take_state.h"
#include "render/render_texts.h"
#include "pixels/frame_geometry.h"
#include "platform/clock.h"
#include "platform/keyboard_device.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "video/effect_rack.h"
#include "video/mixer.h"
#include "video/stage.h"

// The full-screen window of a render, which the display and keyboard are
// bound to: there is nothing to show and nobody to tell.
class PerformanceRenderer::Window : public platform::Window {
 public:
  void setTitle(const std::string& title) override { title_ = title; }
  std::string title() const override { return title_; }
  void invalidate(const platform::Rect&) override {}
  void paintNow() override {}
  void postCommand(int) override {}
  void setCursor(platform::CursorShape) override {}
  void acceptDrops(bool) override {}

 private:
  std::string title_;
};

// A take's beat lines for the keymap's poll, which asks at each tick: the
// keys come from the keyboard, so there are no records to hand.
class PerformanceRenderer::TakeBeats : public KeyRecordFeed {
 public:
  TakeBeats(std::vector<TakeBeat> beats, int32_t firstTickClockMs)
      : beats_(std::move(beats)), firstTickClockMs_(firstTickClockMs) {}
  void beginTick() override {}
  int collect(int32_t, platform::KeyEventRecord*, int) override { return 0; }
  // Beats are looked up by time since the first tick: with that tick at 5000 ms, a clock of 5250
  // asks for the beat at 250. The subtraction is done in 64 bits so that it cannot overflow.
  BeatState beat(int32_t nowMs) override {
    return takeBeatAt(beats_, static_cast<int64_t>(nowMs) - firstTickClockMs_);
  }

 private:
  std::vector<TakeBeat> beats_;
  int32_t firstTickClockMs_;
};

PerformanceRenderer::PerformanceRenderer(platform::DisplayBackend& display, platform::ScriptedInputBackend& keyboard,
                                         platform::ManualClock& clock, int fps)
    : display_(display),
      keyboard_(keyboard),
      clock_(clock),
      fps_(fps),
      window_(std::make_unique<Window>()),
      keymap_(std::make_unique<Keymap>()),
      stage_(std::make_unique<Stage>()) {
  // Done before either start, so the file or the take's clips are applied to a keymap that already
  // has its presets.
  keymap_->installPresets();
  keymap_->clock = &clock_;
}

// The performance is ended while the keymap it was given still exists, and the stage goes before
// the keymap. The window and the beats, which these two hold bare pointers to, are destroyed after
// this body.
PerformanceRenderer::~PerformanceRenderer() {
  if (stage_->mixer) stage_->endPerformance(keymap_.get());
  stage_.reset();
  keymap_.reset();
}

bool PerformanceRenderer::start(const std::string& keymapPath, std::string& error) {
  // The keymap file: Open on a fresh keymap is New (nothing to clear), then
  // the reader.
  std::string reason;
  switch (loadKeymapFile(*keymap_, keymapPath, &reason)) {
    case KeymapRead::READ:
      break;
    case KeymapRead::NOT_OPENED:
      error = keymapPath + ": " + reason;
      return false;
    case KeymapRead::NOT_A_KEYMAP:
      error = keymapPath + ": not a keymap file";
      return false;
  }
  // A fresh performance: every surface is new and black; the counters that
  // otherwise live on from one performance to the next start over.
  stage_->alternateCounter = 0;
  stage_->strobeToggle = true;
  // A keymap render counts its clock from 0, so here the program clock and the time since the
  // first tick are the same number.
  firstTickClockMs_ = 0;
  return enter(error);
}

bool PerformanceRenderer::startTake(const Take& take, std::string& error) {
  assignTakeClips(*keymap_, take.clips);
  firstTickClockMs_ = take.start.clockMs;
  clock_.ms = firstTickClockMs_;
  restoreTakeStart(*keymap_, take.start);
  stage_->alternateCounter = take.start.alternateCounter;
  stage_->strobeToggle = take.start.strobeToggle;
  stage_->sync = take.start.sync;
  beats_ = std::make_unique<TakeBeats>(take.beats, firstTickClockMs_);
  // The keymap gets a bare pointer; beats_ keeps the object alive for as long as the keymap may
  // ask it.
  keymap_->autopilot = beats_.get();
  return enter(error);
}

// The last step of both starts, which must have set firstTickClockMs_, the keymap and the counters
// by now.
bool PerformanceRenderer::enter(std::string& error) {
  clock_.ms = firstTickClockMs_;
  StageTarget target;
  target.display = &display_;
  target.input = &keyboard_;
  target.window = window_.get();
  // With reports off, a failure shows only in what the stage and keymap hold afterwards, which is
  // what the test below looks at.
  target.reportFailures = false;
  stage_->beginPerformance(keymap_.get(), target);
  if (!stage_->fullScreen || !stage_->surfacesCreated || !stage_->mixer || !keymap_->keyboard ||
      !keymap_->keyboard->device) {
    error = render_texts::asString(render_texts::NO_DISPLAY);
    return false;
  }
  // Sized once here; present copies into it without checking its length.
  picture_.assign(static_cast<size_t>(FRAME_PIXELS), 0);
  return true;
}

bool PerformanceRenderer::tick(uint32_t k, const ScriptedKeyEvent* first, const ScriptedKeyEvent* last,
                               std::string& error) {
  // Times are rounded down from k itself, so they do not drift: at 60 fps ticks 1, 2 and 3 fall at
  // 16, 33 and 50 ms.
  const int64_t ms = tickTimeMs(k, fps_);
  clock_.ms = static_cast<int32_t>(firstTickClockMs_ + ms);
  // Keys are typed before the stage runs, so that this tick's picture can already show them.
  for (const ScriptedKeyEvent* event = first; event != last; ++event) {
    if (event->down)
      keyboard_.keyDown(event->code);
    else
      keyboard_.keyUp(event->code);
  }
  return present(ms, error);
}

bool PerformanceRenderer::tickAt(int32_t ms, const TakeEvent* first, const TakeEvent* last, std::string& error) {
  // The sum is made in 64 bits, before the 32-bit one below: a first tick at 2147483000 plus 1000
  // ms would pass 2147483647 and is refused with the clock and keys untouched.
  if (static_cast<int64_t>(firstTickClockMs_) + ms > INT32_MAX) {
    error = render_texts::asString(render_texts::CLOCK_OVERFLOW);
    return false;
  }
  clock_.ms = firstTickClockMs_ + ms;
  for (const TakeEvent* event = first; event != last; ++event) {
    if (event->down)
      keyboard_.keyDown(event->code);
    else
      keyboard_.keyUp(event->code);
  }
  return present(ms, error);
}

bool PerformanceRenderer::present(int64_t ms, std::string& error) {
  const int shown = stage_->frameTick();
  const platform::Surface* surface = stage_->shownSurface();
  // The size is checked because the copy below takes FRAME_WIDTH pixels from each of FRAME_HEIGHT
  // rows.
  if (!shown || surface == nullptr || surface->width() != FRAME_WIDTH || surface->height() != FRAME_HEIGHT) {
    error = render_texts::notPresented(ms);
    return false;
  }
  greenMask_ = surface->greenMask();
  // Each row is asked for by number, so the surface may space its rows as it likes while picture_
  // stays packed.
  for (int y = 0; y < FRAME_HEIGHT; ++y)
    std::copy_n(surface->pixelRow(y), FRAME_WIDTH, picture_.data() + static_cast<size_t>(y) * FRAME_WIDTH);
  return true;
}
