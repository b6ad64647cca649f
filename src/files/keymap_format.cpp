/*
 * Decodes and encodes the .kmp bytes. One walker takes the magic and the bank heads, a second one
 * the entries of a bank; both pull from the same KeymapSource, so a bank's entries must be
 * consumed before the next head is read. Damage puts the source in its failed state, which stops
 * both loops. The collecting readers are these walkers with a visitor that appends to a list.
 */
#include "files/keymap_format.h"

#include <array>
#include <cstring>
#include <vector>

#include "files/keymap_source.h"
#include "perform/constants.h"

namespace {

uint32_t readLe32(const uint8_t* bytes) {
  // Each byte is widened before its shift, as a plain uint8_t would become a signed int and could
  // overflow at 24. The bytes 44, 1, 0, 0 give 44 + 256 = 300.
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

// Key index, 4 reserved bytes, path length.
constexpr size_t ENTRY_HEAD_SIZE = 9;

void appendLe32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

int walkKeymapRecords(KeymapSource& file, const KeymapBankVisitor& visitBank) {
  std::array<char, KMP_MAGIC_SIZE> magic{};
  // A source shorter than the magic is treated like a wrong magic: 0, with no damage recorded.
  if (!file.read(magic.data(), magic.size()) || std::memcmp(magic.data(), KMP_MAGIC, KMP_MAGIC_SIZE) != 0) return 0;
  for (int bank = 0; bank < BANK_COUNT && !file.failed(); ++bank) {
    std::array<uint8_t, 2> head{};  // bank number (not used), entry count
    if (!file.read(head.data(), head.size())) {
      file.fail({KeymapDamageKind::FILE_ENDS, bank, -1, 0});
      break;
    }
    visitBank(bank, head[1]);
  }
  return 1;
}

void walkKeymapEntries(KeymapSource& file, int bank, int count, const KeymapEntryVisitor& visit) {
  std::vector<char> path;
  for (int entry = 0; entry < count && !file.failed(); ++entry) {
    std::array<uint8_t, ENTRY_HEAD_SIZE> head{};
    if (!file.read(head.data(), head.size())) {
      file.fail({KeymapDamageKind::FILE_ENDS, bank, entry, 0});
      return;
    }
    // The length follows the index byte and the 4 reserved bytes, so it starts at offset 5.
    const uint32_t length = readLe32(head.data() + 5);
    // Checked before the resize, so a damaged length cannot ask for gigabytes. A length of 1 is
    // valid and gives an empty path.
    if (length == 0 || length > KMP_MAX_PATH_BYTES) {
      file.fail({KeymapDamageKind::PATH_LENGTH, bank, entry, length});
      return;
    }
    path.resize(length);
    if (!file.read(path.data(), length)) {
      file.fail({KeymapDamageKind::FILE_ENDS, bank, entry, 0});
      return;
    }
    // The search stays within length. Bytes after the first NUL are dropped but already consumed,
    // so the next entry still starts at the right place.
    const auto* nul = static_cast<const char*>(std::memchr(path.data(), '\0', length));
    if (!nul) {
      file.fail({KeymapDamageKind::PATH_WITHOUT_NUL, bank, entry, 0});
      return;
    }
    visit(bank, head[0], std::string(path.data(), static_cast<size_t>(nul - path.data())));
  }
}

int walkKeymapFile(KeymapSource& file, const KeymapEntryVisitor& visit) {
  return walkKeymapRecords(file, [&](int bank, int count) { walkKeymapEntries(file, bank, count, visit); });
}

KeymapEntries readKeymapEntries(const uint8_t* data, size_t size) {
  KeymapSource source(data, size);
  return readKeymapEntries(source);
}

KeymapEntries readKeymapEntries(KeymapSource& source) {
  KeymapEntries read;
  read.isKeymap = walkKeymapFile(source, [&read](int bank, int index, const std::string& path) {
                    read.entries.push_back({bank, index, path});
                  }) != 0;
  read.damage = source.damage();
  return read;
}

std::vector<KeymapEntry> readKeymapBankEntries(KeymapSource& source, int bank, int count) {
  std::vector<KeymapEntry> entries;
  walkKeymapEntries(source, bank, count, [&entries](int inBank, int index, const std::string& path) {
    entries.push_back({inBank, index, path});
  });
  return entries;
}

std::vector<uint8_t> writeKeymapEntries(const std::vector<KeymapEntry>& entries) {
  std::vector<uint8_t> out(KMP_MAGIC, KMP_MAGIC + KMP_MAGIC_SIZE);
  for (int bank = 0; bank < BANK_COUNT; ++bank) {
    // The count is known only after the entries, so its place is kept as an index, which stays
    // valid while out grows. For bank 0 the size is 10: the bank byte goes to 10, the count to 11.
    const size_t countAt = out.size() + 1;
    out.push_back(static_cast<uint8_t>(bank));
    out.push_back(0);
    uint8_t count = 0;
    for (const KeymapEntry& entry : entries) {
      if (entry.bank != bank || entry.index < 0 || entry.index >= KEYS_PER_BANK) continue;
      out.push_back(static_cast<uint8_t>(entry.index));
      appendLe32(out, 0);
      // The stored length includes the NUL: "a.mp4" is written as 6.
      appendLe32(out, static_cast<uint32_t>(entry.path.size() + 1));
      out.insert(out.end(), entry.path.begin(), entry.path.end());
      out.push_back(0);
      ++count;
    }
    out[countAt] = count;
  }
  return out;
}
