#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/midi_input.h"

namespace platform {

// The hand-over between a backend's MIDI thread and the frame tick: raw bytes
// in on one side (checked here, so every backend refuses the same garbage),
// whole messages out on the other. Fixed size, no allocation after
// construction; the lock is held only to copy one message.
class MidiQueue {
 public:
  static constexpr size_t CAPACITY = 1024;

  // From the MIDI thread: queues the message if bytes form one channel
  // message. Returns whether it was queued.
  bool push(const uint8_t* bytes, size_t size, int32_t arrivalMs);
  // From the reading thread.
  size_t pop(MidiMessage* buffer, size_t capacity);
  // Before the first push; called after each queued message.
  void setArrivalNotice(std::function<void()> notice);
  uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

  // Whether bytes form exactly one channel message of the right length.
  static bool wellFormed(const uint8_t* bytes, size_t size);

 private:
  mutable std::mutex mutex_;
  std::array<MidiMessage, CAPACITY> messages_{};
  size_t head_ = 0;
  size_t count_ = 0;
  std::function<void()> notice_;
  std::atomic<uint64_t> dropped_{0};
};

}  // namespace platform
