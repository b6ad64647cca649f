/*
 * Hands out bytes from a file or from memory through one window: data_, size_ and position_.
 * read() copies from it and calls refill() when it is used up; memory has nothing to refill from,
 * so its end fails the read.
 */
#include "files/keymap_source.h"

#include <algorithm>
#include <cstring>

#include "files/file.h"

KeymapSource::KeymapSource(File& file) : file_(&file) {}

KeymapSource::KeymapSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}

KeymapSource::~KeymapSource() = default;

bool KeymapSource::refill() {
  if (!file_) return false;
  const size_t n = file_->read(buffer_.data(), buffer_.size());
  data_ = buffer_.data();
  size_ = n;
  position_ = 0;
  return n > 0;
}

void KeymapSource::fail(const KeymapDamage& damage) {
  failed_ = true;
  if (damage_.kind == KeymapDamageKind::NONE) damage_ = damage;
}

bool KeymapSource::read(void* out, size_t count) {
  if (failed_) return false;
  auto* bytes = static_cast<uint8_t*>(out);
  // Loops because a request may span two windows of the file.
  while (count > 0) {
    if (position_ == size_ && !refill()) {
      failed_ = true;
      return false;
    }
    const size_t n = std::min(count, size_ - position_);
    std::memcpy(bytes, data_ + position_, n);
    position_ += n;
    bytes += n;
    count -= n;
  }
  return true;
}
