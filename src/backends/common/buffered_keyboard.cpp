/*
 * Keeps key changes in a ring of records until a reader collects them, oldest first. The data
 * format and cooperative level must be set before acquire, and they and the buffer size can change
 * only while the keyboard is not acquired. Losing focus ends a foreground acquisition, and a read
 * after that reports the loss once.
 */
#include "backends/common/buffered_keyboard.h"

namespace platform {

int BufferedKeyboard::setDataFormat() {
  if (acquired_) return INPUT_ERR_GENERIC;
  formatSet_ = true;
  return INPUT_OK;
}

int BufferedKeyboard::setCooperativeLevel(WindowHandle window, uint32_t flags) {
  if (acquired_) return INPUT_ERR_GENERIC;
  // Comparing the two tests with != demands exactly one flag of each pair; both or neither is
  // refused.
  bool oneSharing = ((flags & COOP_EXCLUSIVE) != 0) != ((flags & COOP_NONEXCLUSIVE) != 0);
  bool oneTime = ((flags & COOP_FOREGROUND) != 0) != ((flags & COOP_BACKGROUND) != 0);
  if (!oneSharing || !oneTime || !window || !acceptsWindow(window)) return INPUT_ERR_INVALID;
  window_ = window;
  cooperativeFlags_ = flags;
  return INPUT_OK;
}

int BufferedKeyboard::setBufferSize(uint32_t records) {
  if (acquired_) return INPUT_ERR_GENERIC;
  if (records > MAX_BUFFER_SIZE) records = MAX_BUFFER_SIZE;
  capacity_ = records;
  return INPUT_OK;
}

int BufferedKeyboard::acquire() {
  if (!formatSet_ || !window_) return INPUT_ERR_INVALID;
  if (acquired_) return INPUT_OK;
  if ((cooperativeFlags_ & COOP_FOREGROUND) && !windowHasFocus()) return INPUT_ERR_OTHER_HAS_FOCUS;
  acquired_ = true;
  lost_ = false;
  // Starts empty, so no record from an earlier acquisition is read.
  drop();
  return INPUT_OK;
}

int BufferedKeyboard::unacquire() {
  acquired_ = false;
  drop();
  return INPUT_OK;
}

int BufferedKeyboard::getDeviceData(KeyEventRecord* buffer, uint32_t& count, uint32_t /*flags*/) {
  uint32_t wanted = count;
  count = 0;
  if (!acquired_) {
    if (lost_) {
      lost_ = false;
      return INPUT_ERR_INPUT_LOST;
    }
    return INPUT_ERR_NOT_ACQUIRED;
  }
  if (capacity_ == 0) return INPUT_ERR_NOT_BUFFERED;
  if (!buffer && wanted > 0) return INPUT_ERR_INVALID;
  while (count < wanted && count_ > 0) {
    buffer[count++] = records_[head_];
    head_ = (head_ + 1) % MAX_BUFFER_SIZE;
    --count_;
  }
  // Reported once, after the kept records have been copied, so count is valid with this result
  // too.
  if (overflowed_) {
    overflowed_ = false;
    return INPUT_BUFFER_OVERFLOW;
  }
  return INPUT_OK;
}

bool BufferedKeyboard::keyChanged(uint8_t dik, bool down, uint32_t timeStampMs) {
  if (!acquired_ || dik == 0) return false;
  // Counts lost changes as well, so a gap in dwSequence shows that records are missing.
  ++sequence_;
  if (count_ >= capacity_) {
    overflowed_ = true;  // the oldest records are kept; this one is lost
    return false;
  }
  // The slot after the newest record: with head_ 3 and count_ 2 it is 5, wrapped at
  // MAX_BUFFER_SIZE.
  KeyEventRecord& record = records_[(head_ + count_) % MAX_BUFFER_SIZE];
  record.dwOfs = dik;
  record.dwData = down ? KEY_DOWN_BIT : 0;
  record.dwTimeStamp = timeStampMs;
  record.dwSequence = sequence_;
  ++count_;
  return true;
}

bool BufferedKeyboard::addKeyChange(uint8_t dik, bool down, uint32_t timeStampMs) {
  return keyChanged(dik, down, timeStampMs);
}

uint32_t BufferedKeyboard::freeRecords() const {
  return acquired_ && capacity_ > count_ ? capacity_ - count_ : 0;
}

void BufferedKeyboard::focusChanged(bool focused) {
  if (focused || !(cooperativeFlags_ & COOP_FOREGROUND)) return;
  if (acquired_) {
    acquired_ = false;
    lost_ = true;
    drop();
  }
}

void BufferedKeyboard::drop() {
  head_ = 0;
  count_ = 0;
  overflowed_ = false;
}

}  // namespace platform
