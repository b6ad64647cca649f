/*
 * Passes messages in arrival order through a deque guarded by one mutex; at CAPACITY the newcomer
 * is dropped and those waiting stay.
 */
#include "backends/common/osc_queue.h"

#include <utility>

namespace platform {

bool OscQueue::push(OscMessage message) {
  std::function<void()> notice;
  {
    std::lock_guard lock(mutex_);
    if (messages_.size() >= CAPACITY) {
      dropped_.fetch_add(1, std::memory_order_relaxed);
      return false;
    }
    messages_.push_back(std::move(message));
    // Copied under the lock because setArrivalNotice may replace it, then called unlocked so the
    // notice can call pop.
    notice = notice_;
  }
  if (notice) notice();
  return true;
}

size_t OscQueue::pop(OscMessage* buffer, size_t capacity) {
  std::lock_guard lock(mutex_);
  size_t count = 0;
  while (count < capacity && !messages_.empty()) {
    buffer[count++] = std::move(messages_.front());
    messages_.pop_front();
  }
  return count;
}

void OscQueue::setArrivalNotice(std::function<void()> notice) {
  std::lock_guard lock(mutex_);
  notice_ = std::move(notice);
}

}  // namespace platform
