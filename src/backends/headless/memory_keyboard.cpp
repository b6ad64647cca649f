/*
 * Provides a keyboard whose key presses come from code. The device's setup and read calls first
 * pass through the backend's enter, which counts them and reports a forced failure, and otherwise
 * go on to BufferedKeyboard. A keyboard registers itself with the backend, which passes key and
 * focus changes to it through that pointer, while the keyboard asks the backend whether it has the
 * focus. Both the input system and the keyboard touch the backend when destroyed, so it must
 * outlive them.
 */
#include "backends/headless/memory_keyboard.h"

#include "platform/clock.h"

namespace platform::memory {

class MemoryInputSystem : public InputSystem {
 public:
  explicit MemoryInputSystem(MemoryInputBackend& backend) : backend_(backend) {}
  ~MemoryInputSystem() override { ++backend_.systemsDestroyed_; }

  int createKeyboard(std::unique_ptr<KeyboardDevice>& out) override {
    if (backend_.enter(InputStep::CreateKeyboard)) return INPUT_ERR_GENERIC;
    out = std::make_unique<MemoryKeyboard>(backend_);
    return INPUT_OK;
  }

 private:
  MemoryInputBackend& backend_;
};

MemoryKeyboard::MemoryKeyboard(MemoryInputBackend& backend) : backend_(backend) {
  // The newest keyboard takes over as the one that receives keys.
  backend_.keyboard_ = this;
  ++backend_.keyboardsCreated_;
}

MemoryKeyboard::~MemoryKeyboard() {
  if (backend_.keyboard_ == this) backend_.keyboard_ = nullptr;
  ++backend_.keyboardsDestroyed_;
}

int MemoryKeyboard::setDataFormat() {
  // Returning before the base call leaves the buffered state untouched on a forced failure.
  if (backend_.enter(InputStep::SetDataFormat)) return INPUT_ERR_GENERIC;
  return BufferedKeyboard::setDataFormat();
}

int MemoryKeyboard::setCooperativeLevel(WindowHandle window, uint32_t flags) {
  if (backend_.enter(InputStep::SetCooperativeLevel)) return INPUT_ERR_GENERIC;
  return BufferedKeyboard::setCooperativeLevel(window, flags);
}

int MemoryKeyboard::setBufferSize(uint32_t records) {
  if (backend_.enter(InputStep::SetBufferSize)) return INPUT_ERR_GENERIC;
  return BufferedKeyboard::setBufferSize(records);
}

int MemoryKeyboard::acquire() {
  if (backend_.enter(InputStep::Acquire)) return INPUT_ERR_GENERIC;
  return BufferedKeyboard::acquire();
}

int MemoryKeyboard::getDeviceData(KeyEventRecord* buffer, uint32_t& count, uint32_t flags) {
  if (backend_.enter(InputStep::Read)) {
    // Zeroed so that a caller looking only at count finds no records.
    count = 0;
    return INPUT_ERR_GENERIC;
  }
  return BufferedKeyboard::getDeviceData(buffer, count, flags);
}

bool MemoryKeyboard::windowHasFocus() const { return backend_.focused_; }

// Tests run without real windows: any non-null handle will do.
bool MemoryKeyboard::acceptsWindow(WindowHandle) const { return true; }

MemoryInputBackend::~MemoryInputBackend() = default;

int MemoryInputBackend::createInputSystem(InstanceHandle instance, uint32_t version,
                                          std::unique_ptr<InputSystem>& out) {
  // Recorded before the failure check, so a refused attempt still shows what was asked for.
  lastInstance_ = instance;
  lastVersion_ = version;
  if (enter(InputStep::CreateSystem)) return INPUT_ERR_GENERIC;
  out = std::make_unique<MemoryInputSystem>(*this);
  return INPUT_OK;
}

// A window in the background gets no keys at all.
void MemoryInputBackend::keyDown(uint8_t dik) {
  if (keyboard_ && focused_) keyboard_->keyChanged(dik, true, now());
}

void MemoryInputBackend::keyUp(uint8_t dik) {
  // A release while unfocused is dropped, not kept for later.
  if (keyboard_ && focused_) keyboard_->keyChanged(dik, false, now());
}

void MemoryInputBackend::setFocus(bool focused) {
  // Set before the notice, so windowHasFocus already gives the new answer while focusChanged runs.
  focused_ = focused;
  if (keyboard_) keyboard_->focusChanged(focused);
}

}  // namespace platform::memory
