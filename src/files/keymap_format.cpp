#include "files/keymap_walk.h"

#include <array>
#include <cstring>
#include <vector>

#include "files/file_commands.h"
#include "files/keymap_source.h"
#include "perform/constants.h"

namespace {

uint32_t readLe32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

// Key index, 4 reserved bytes, path length.
constexpr size_t ENTRY_HEAD_SIZE = 9;

}  // namespace

int walkKeymapRecords(KeymapSource& file, const KeymapBankVisitor& visitBank) {
  std::array<char, KMP_MAGIC_SIZE> magic{};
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
    const uint32_t length = readLe32(head.data() + 5);
    if (length == 0 || length > KMP_MAX_PATH_BYTES) {
      file.fail({KeymapDamageKind::PATH_LENGTH, bank, entry, length});
      return;
    }
    path.resize(length);
    if (!file.read(path.data(), length)) {
      file.fail({KeymapDamageKind::FILE_ENDS, bank, entry, 0});
      return;
    }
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
