#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {
class File;
}

// The bytes of a keymap file as the reader takes them: from an open file or
// from memory. A read that finds fewer bytes than asked for fails, and every
// read after it fails too, so a reader can check once at a convenient point.
class KeymapSource {
 public:
  explicit KeymapSource(platform::File& file);
  KeymapSource(const uint8_t* data, size_t size);
  virtual ~KeymapSource();
  KeymapSource(const KeymapSource&) = delete;
  KeymapSource& operator=(const KeymapSource&) = delete;

  // count bytes into out, or false (out's contents then undefined).
  bool read(void* out, size_t count);
  // Marks the source failed, for content that cannot be used.
  void fail() { failed_ = true; }
  bool failed() const { return failed_; }

 private:
  bool refill();

  platform::File* file_ = nullptr;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t position_ = 0;
  bool failed_ = false;
  std::array<uint8_t, 16384> buffer_{};
};
