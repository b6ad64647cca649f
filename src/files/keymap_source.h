#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

class File;

// What ended the reading of a damaged keymap file, and where.
enum class KeymapDamageKind {
  NONE,
  FILE_ENDS,         // the file ends inside a record
  PATH_LENGTH,       // an entry's path length is 0 or above KMP_MAX_PATH_BYTES
  PATH_WITHOUT_NUL,  // an entry's path bytes hold no NUL
};

struct KeymapDamage {
  KeymapDamageKind kind = KeymapDamageKind::NONE;
  int bank = 0;             // the bank record, by its place in the file
  int entry = -1;           // the entry of that record; -1 for the record's own head
  uint32_t pathLength = 0;  // the length found, for PATH_LENGTH
};

// The bytes of a keymap file as the reader takes them: from an open file or
// from memory. A read that finds fewer bytes than asked for fails, and every
// read after it fails too, so a reader can check once at a convenient point.
class KeymapSource {
 public:
  explicit KeymapSource(File& file);
  KeymapSource(const uint8_t* data, size_t size);
  virtual ~KeymapSource();
  KeymapSource(const KeymapSource&) = delete;
  KeymapSource& operator=(const KeymapSource&) = delete;

  // count bytes into out, or false (out's contents then undefined).
  bool read(void* out, size_t count);
  // Marks the source failed, for content that cannot be used.
  void fail() { failed_ = true; }
  // The same, saying why; only the first damage is kept.
  void fail(const KeymapDamage& damage);
  bool failed() const { return failed_; }
  // Kind NONE unless a reader named the damage that failed the source.
  const KeymapDamage& damage() const { return damage_; }

 private:
  bool refill();

  File* file_ = nullptr;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t position_ = 0;
  bool failed_ = false;
  KeymapDamage damage_;
  std::array<uint8_t, 16384> buffer_{};
};
