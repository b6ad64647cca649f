#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "event_script.h"
#include "platform/clock.h"
#include "platform/memory/memory_display.h"
#include "platform/memory/memory_keyboard.h"
#include "tool_environment.h"

namespace platform {
class ClipBackend;
}

// A performance without a screen: the application entered full screen on the
// in-memory display and keyboard, with a clock that moves only from tick to
// tick. Each tick types that frame's key changes on the keyboard, then runs
// the application's own frame tick, and keeps the picture it flipped.
class PerformanceRenderer {
 public:
  PerformanceRenderer(platform::ClipBackend* clips, uint32_t greenMask, int fps);
  virtual ~PerformanceRenderer();
  PerformanceRenderer(const PerformanceRenderer&) = delete;
  PerformanceRenderer& operator=(const PerformanceRenderer&) = delete;

  // Loads the keymap as the Open command does and enters full screen from a
  // fresh state. false and error set when the keymap cannot be read or the
  // display cannot be set up.
  bool start(const std::string& keymapPath, std::string& error);

  // Tick k at floor(k * 1000 / fps) ms; events are that frame's key changes,
  // in order.
  bool tick(uint32_t k, const ScriptedKeyEvent* first, const ScriptedKeyEvent* last, std::string& error);

  // The picture of the last tick: 320x240 pixels, top row first.
  const std::vector<uint16_t>& picture() const { return picture_; }
  uint32_t greenMask() const { return greenMask_; }

  // The program clock of tick k, in ms.
  static int64_t tickTimeMs(uint64_t k, int fps) { return static_cast<int64_t>(k * 1000 / static_cast<uint64_t>(fps)); }

 private:
  uint32_t greenMask_;
  int fps_;
  platform::ManualClock clock_;
  platform::MemoryDisplayBackend display_;
  platform::MemoryInputBackend input_;
  std::vector<uint16_t> picture_;
  bool presented_ = false;
  // Last, so that the application goes before the stand-ins it uses.
  std::unique_ptr<ToolEnvironment> environment_;
};
