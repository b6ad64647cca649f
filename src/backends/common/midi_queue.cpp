/*
 * Messages join at the tail of a fixed ring and leave from its head, both under one mutex. push
 * checks the bytes before it takes the lock and calls the notice after releasing it, so the notice
 * may itself call pop without deadlock. A full ring refuses the newcomer and counts it, while
 * malformed bytes are refused uncounted.
 */
#include "backends/common/midi_queue.h"

#include <utility>

namespace platform {

bool MidiQueue::wellFormed(const uint8_t* bytes, size_t size) {
  if (!bytes || size == 0 || size > 3) return false;
  const uint8_t status = bytes[0];
  if (status < 0x80 || status >= 0xF0) return false;
  const uint8_t kind = status & 0xF0;
  // Kinds 0xC0 and 0xD0 carry one data byte: C5 07 passes, C5 07 00 does not.
  const size_t wanted = (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
  if (size != wanted) return false;
  for (size_t i = 1; i < size; ++i)
    if (bytes[i] & 0x80) return false;
  return true;
}

bool MidiQueue::push(const uint8_t* bytes, size_t size, int32_t arrivalMs) {
  if (!wellFormed(bytes, size)) return false;
  {
    std::lock_guard lock(mutex_);
    if (count_ == CAPACITY) {
      dropped_.fetch_add(1, std::memory_order_relaxed);
      return false;
    }
    // With head_ 1022 and count_ 5 the slot is 1027 % 1024 = 3.
    MidiMessage& m = messages_[(head_ + count_) % CAPACITY];
    m.status = bytes[0];
    m.data1 = size > 1 ? bytes[1] : 0;
    m.data2 = size > 2 ? bytes[2] : 0;
    m.size = static_cast<uint8_t>(size);
    m.arrivalMs = arrivalMs;
    ++count_;
  }
  // Set before any message can arrive and never changed after.
  if (notice_) notice_();
  return true;
}

size_t MidiQueue::pop(MidiMessage* buffer, size_t capacity) {
  if (!buffer) return 0;
  std::lock_guard lock(mutex_);
  size_t n = 0;
  while (n < capacity && count_ > 0) {
    buffer[n++] = messages_[head_];
    head_ = (head_ + 1) % CAPACITY;
    --count_;
  }
  return n;
}

void MidiQueue::setArrivalNotice(std::function<void()> notice) {
  notice_ = std::move(notice);
}

}  // namespace platform
