#pragma once
#include <array>
#include <cstdint>

#include "platform/keyboard_device.h"

namespace platform {

// The behaviour every keyboard backend shares: acquisition bound to the
// window's focus, the fixed record buffer and its overflow rule. A backend
// feeds it key changes and focus changes; nothing here allocates.
class BufferedKeyboard : public KeyboardDevice {
 public:
  static constexpr uint32_t MAX_BUFFER_SIZE = 256;

  BufferedKeyboard() = default;
  ~BufferedKeyboard() override = default;

  int setDataFormat() override;
  int setCooperativeLevel(WindowHandle window, uint32_t flags) override;
  int setBufferSize(uint32_t records) override;
  int acquire() override;
  int unacquire() override;
  int getDeviceData(KeyEventRecord* buffer, uint32_t& count, uint32_t flags) override;
  bool addKeyChange(uint8_t dik, bool down, uint32_t timeStampMs) override;
  uint32_t freeRecords() const override;

  // From the backend: one physical key change (repeats are filtered before).
  // Returns whether the record was kept.
  bool keyChanged(uint8_t dik, bool down, uint32_t timeStampMs);
  // From the backend: the window gained or lost the keyboard focus.
  void focusChanged(bool focused);

  bool acquired() const { return acquired_; }
  WindowHandle window() const { return window_; }

 protected:
  // Whether the window named at setCooperativeLevel has the focus right now.
  virtual bool windowHasFocus() const = 0;
  // Lets a backend refuse a window it cannot read keys from.
  virtual bool acceptsWindow(WindowHandle window) const = 0;

 private:
  void drop();

  std::array<KeyEventRecord, MAX_BUFFER_SIZE> records_{};
  uint32_t head_ = 0;
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
  uint32_t sequence_ = 0;
  WindowHandle window_ = nullptr;
  uint32_t cooperativeFlags_ = 0;
  bool formatSet_ = false;
  bool acquired_ = false;
  bool overflowed_ = false;
  bool lost_ = false;
};

}  // namespace platform
