#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "takes/take.h"
#include "render/event_script.h"

namespace platform {
class DisplayBackend;
class ManualClock;
class ScriptedInputBackend;
}  // namespace platform
class Keymap;
class Stage;

// A performance without a screen: a keymap of its own entered full screen on
// the display and keyboard it is given, with a clock that moves only from
// tick to tick. Each tick types that frame's key changes on the keyboard,
// then runs the stage's frame tick, and keeps the picture it showed. The
// display, keyboard and clock belong to the caller and serve this render
// alone, so a render can run beside a live performance in the same process.
class PerformanceRenderer {
 public:
  PerformanceRenderer(platform::DisplayBackend& display, platform::ScriptedInputBackend& keyboard,
                      platform::ManualClock& clock, int fps);
  virtual ~PerformanceRenderer();
  PerformanceRenderer(const PerformanceRenderer&) = delete;
  PerformanceRenderer& operator=(const PerformanceRenderer&) = delete;

  // Loads the keymap as the Open command does and enters full screen from a
  // fresh state. false and error set when the keymap cannot be read or the
  // display cannot be set up.
  bool start(const std::string& keymapPath, std::string& error);
  // The take's clips form the keymap (presets installed, as a loaded keymap
  // has them) and its starting state, the mixer's counters, the sync options
  // and the program clock of its first tick are restored before tick 0; each
  // tick then plays by the take's beat at its time. false and error set when
  // the display cannot be set up.
  bool startTake(const Take& take, std::string& error);

  // Tick k at floor(k * 1000 / fps) ms; events are that frame's key changes,
  // in order.
  bool tick(uint32_t k, const ScriptedKeyEvent* first, const ScriptedKeyEvent* last, std::string& error);
  // A tick at ms from the first tick (at least the time of the tick before)
  // with a take's events.
  bool tickAt(int32_t ms, const TakeEvent* first, const TakeEvent* last, std::string& error);

  // The picture of the last tick: 320x240 pixels, top row first.
  const std::vector<uint16_t>& picture() const { return picture_; }
  // The green mask of the picture's format (the display's).
  uint32_t greenMask() const { return greenMask_; }

  // The program clock of tick k, in ms.
  static int64_t tickTimeMs(uint64_t k, int fps) { return static_cast<int64_t>(k * 1000 / static_cast<uint64_t>(fps)); }

 private:
  class Window;
  class TakeBeats;
  bool enter(std::string& error);
  bool present(int64_t ms, std::string& error);

  platform::DisplayBackend& display_;
  platform::ScriptedInputBackend& keyboard_;
  platform::ManualClock& clock_;
  int fps_;
  uint32_t greenMask_ = 0;
  std::vector<uint16_t> picture_;
  int32_t firstTickClockMs_ = 0;  // the program clock of tick 0
  // In the order they are made; the stage goes first.
  std::unique_ptr<Window> window_;
  std::unique_ptr<TakeBeats> beats_;  // a take's, while one plays
  std::unique_ptr<Keymap> keymap_;
  std::unique_ptr<Stage> stage_;
};
