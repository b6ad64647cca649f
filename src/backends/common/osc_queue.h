#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/osc_server.h"

namespace platform {

// The hand-over between a backend's OSC thread and the frame tick. Bounded:
// a message that finds it full is dropped and counted.
class OscQueue {
 public:
  static constexpr size_t CAPACITY = 1024;

  // From the OSC thread. Returns whether it was queued.
  bool push(OscMessage message);
  // From the reading thread.
  size_t pop(OscMessage* buffer, size_t capacity);
  // Before the first push; called after each queued message.
  void setArrivalNotice(std::function<void()> notice);
  // A message lost before it reached the queue.
  void countDropped() { dropped_.fetch_add(1, std::memory_order_relaxed); }
  uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  mutable std::mutex mutex_;
  std::deque<OscMessage> messages_;
  std::function<void()> notice_;
  std::atomic<uint64_t> dropped_{0};
};

}  // namespace platform
