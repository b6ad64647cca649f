#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "backends/common/buffered_keyboard.h"
#include "platform/clock.h"
#include "platform/keyboard_device.h"

namespace platform::memory {

class MemoryInputBackend;

// A keyboard that tests and tools type on: the key changes pushed through
// its backend arrive as the real device would deliver them.
class MemoryKeyboard : public BufferedKeyboard {
 public:
  explicit MemoryKeyboard(MemoryInputBackend& backend);
  ~MemoryKeyboard() override;
  MemoryKeyboard(const MemoryKeyboard&) = delete;
  MemoryKeyboard& operator=(const MemoryKeyboard&) = delete;

  int setDataFormat() override;
  int setCooperativeLevel(WindowHandle window, uint32_t flags) override;
  int setBufferSize(uint32_t records) override;
  int acquire() override;
  int getDeviceData(KeyEventRecord* buffer, uint32_t& count, uint32_t flags) override;

 protected:
  bool windowHasFocus() const override;
  bool acceptsWindow(WindowHandle window) const override;

 private:
  MemoryInputBackend& backend_;
};

// The steps of setting up and reading the keyboard, each of which a test can
// make fail.
enum class InputStep {
  CreateSystem,
  CreateKeyboard,
  SetDataFormat,
  SetCooperativeLevel,
  SetBufferSize,
  Acquire,
  Read,
  COUNT
};

// The in-memory input backend. One keyboard at a time is "the" keyboard that
// pushed keys and focus changes reach; the window is in front unless a test
// says otherwise.
class MemoryInputBackend : public ScriptedInputBackend {
 public:
  MemoryInputBackend() = default;
  ~MemoryInputBackend() override;

  int createInputSystem(InstanceHandle instance, uint32_t version, std::unique_ptr<InputSystem>& out) override;

  // Makes a step fail (negative result) until told otherwise.
  void failStep(InputStep step, bool fail = true) { failing_[static_cast<int>(step)] = fail; }
  bool failing(InputStep step) const { return failing_[static_cast<int>(step)]; }

  // A physical key change on the live keyboard, time-stamped by the clock set
  // (the program clock when none is).
  void keyDown(uint8_t dik) override;
  void keyUp(uint8_t dik) override;
  void setClock(Clock* clock) { clock_ = clock; }
  // The full-screen window gains or loses the keyboard focus.
  void setFocus(bool focused);
  bool focused() const { return focused_; }

  // The live keyboard, or nullptr.
  MemoryKeyboard* keyboard() const { return keyboard_; }
  int calls(InputStep step) const { return calls_[static_cast<int>(step)]; }
  int keyboardsCreated() const { return keyboardsCreated_; }
  int keyboardsDestroyed() const { return keyboardsDestroyed_; }
  int systemsDestroyed() const { return systemsDestroyed_; }
  InstanceHandle lastInstance() const { return lastInstance_; }
  uint32_t lastVersion() const { return lastVersion_; }

 private:
  friend class MemoryKeyboard;
  friend class MemoryInputSystem;

  uint32_t now() const { return static_cast<uint32_t>((clock_ ? *clock_ : programClock()).nowMs()); }
  Clock* clock_ = nullptr;

  // Counts the call and tells whether the step is to fail.
  bool enter(InputStep step) {
    ++calls_[static_cast<int>(step)];
    return failing(step);
  }

  std::array<bool, static_cast<int>(InputStep::COUNT)> failing_{};
  std::array<int, static_cast<int>(InputStep::COUNT)> calls_{};
  MemoryKeyboard* keyboard_ = nullptr;
  bool focused_ = true;
  int keyboardsCreated_ = 0;
  int keyboardsDestroyed_ = 0;
  int systemsDestroyed_ = 0;
  InstanceHandle lastInstance_ = nullptr;
  uint32_t lastVersion_ = 0;
};

}  // namespace platform::memory
