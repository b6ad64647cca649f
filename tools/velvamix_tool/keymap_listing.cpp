/*
 * Reads a keymap file front to back into a list of entries: the magic, then one record per bank,
 * each a two-byte head followed by as many entries as it counts. Records have no fixed size, so
 * after a damaged one the start of the next is unknown. The function then keeps the entries read
 * so far, describes the place in the damage text and still returns LISTED.
 */
#include "keymap_listing.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "files/file_commands.h"
#include "files/keymap_source.h"
#include "perform/constants.h"
#include "platform/file_system.h"

namespace {

// Built byte by byte, so the host's byte order and the alignment of bytes do not matter: 04 01 00
// 00 gives 4 + 256 = 260.
uint32_t readLe32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

// A negative entry names the bank as a whole: where(3, -1) is "bank 3", where(3, 0) is "bank 3,
// entry 0".
std::string where(int bank, int entry) {
  return "bank " + std::to_string(bank) + (entry < 0 ? std::string() : ", entry " + std::to_string(entry));
}

}  // namespace

KeymapListResult listKeymapFile(const std::string& path, KeymapListing& listing) {
  listing = {};
  platform::File file = platform::File::openRead(path);
  if (!file.isOpen()) return KeymapListResult::CANNOT_OPEN;
  KeymapSource source(file);
  std::array<char, KMP_MAGIC_SIZE> magic{};
  if (!source.read(magic.data(), magic.size()) || std::memcmp(magic.data(), KMP_MAGIC, KMP_MAGIC_SIZE) != 0)
    return KeymapListResult::NOT_A_KEYMAP;
  std::vector<char> bytes;
  for (int bank = 0; bank < BANK_COUNT; ++bank) {
    std::array<uint8_t, 2> head{};  // bank number, entry count
    if (!source.read(head.data(), head.size())) {
      listing.damage = "the file ends before the record of " + where(bank, -1);
      return KeymapListResult::LISTED;
    }
    for (int entry = 0; entry < head[1]; ++entry) {
      std::array<uint8_t, 9> entryHead{};  // key index, 4 reserved bytes, path length
      if (!source.read(entryHead.data(), entryHead.size())) {
        listing.damage = "the file ends inside " + where(bank, entry);
        return KeymapListResult::LISTED;
      }
      const uint32_t length = readLe32(entryHead.data() + 5);
      // Checked before the resize, so that a damaged length cannot ask for up to 4 GB.
      if (length == 0 || length > KMP_MAX_PATH_BYTES) {
        listing.damage = "path length " + std::to_string(length) + " in " + where(bank, entry);
        return KeymapListResult::LISTED;
      }
      bytes.resize(length);
      if (!source.read(bytes.data(), length)) {
        listing.damage = "the file ends inside the path of " + where(bank, entry);
        return KeymapListResult::LISTED;
      }
      // Bytes after the first NUL are dropped from the path but have been read, so the next entry
      // still starts at the right place.
      const void* end = std::memchr(bytes.data(), '\0', length);
      if (!end) {
        listing.damage = "the path of " + where(bank, entry) + " has no terminating NUL";
        return KeymapListResult::LISTED;
      }
      listing.entries.push_back({bank, entryHead[0], std::string(static_cast<const char*>(bytes.data()), static_cast<const char*>(end))});
    }
  }
  return KeymapListResult::LISTED;
}
