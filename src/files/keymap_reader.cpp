#include <array>
#include <cstring>
#include <vector>

#include "files/file_commands.h"
#include "files/keymap_source.h"
#include "perform/keymap.h"
#include "platform/file_system.h"

namespace {

uint32_t readLe32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

// Key index, 4 reserved bytes, path length.
constexpr size_t ENTRY_HEAD_SIZE = 9;

}  // namespace

int FileCommands::readKeymapFile(const std::string& path) {
  if (!keymap()) return 0;
  platform::File file = platform::File::openRead(path);
  if (!file.isOpen()) return 0;
  KeymapSource source(file);
  return readKeymapData(source);
}

int FileCommands::readKeymapData(KeymapSource& file) {
  Keymap* map = keymap();
  if (!map) return 0;
  std::array<char, KMP_MAGIC_SIZE> magic{};
  if (file.read(magic.data(), magic.size()) &&
      std::memcmp(magic.data(), KMP_MAGIC, KMP_MAGIC_SIZE) == 0) {
    // The k-th record is bank k whatever number it carries; a damaged record
    // ends the reading, and what came before it stays loaded.
    for (int bank = 0; bank < BANK_COUNT && !file.failed(); ++bank) {
      map->currentBank = bank;
      std::array<uint8_t, 2> head{};  // bank number, entry count
      if (!file.read(head.data(), head.size())) break;
      readBankEntries(file, head[1]);
    }
  }
  map->currentBank = 0;
  return 1;
}

int FileCommands::readBankEntries(KeymapSource& file, int count) {
  Keymap* map = keymap();
  if (!map) return 1;
  std::vector<char> path;
  for (int entry = 0; entry < count; ++entry) {
    std::array<uint8_t, ENTRY_HEAD_SIZE> head{};
    if (!file.read(head.data(), head.size())) break;
    const uint8_t code = Keymap::keyCodeForIndex(head[0]);
    const uint32_t length = readLe32(head.data() + 5);
    if (length == 0 || length > KMP_MAX_PATH_BYTES) {
      file.fail();
      break;
    }
    path.resize(length);
    if (!file.read(path.data(), length)) break;
    const void* nul = std::memchr(path.data(), '\0', length);
    if (!nul) {
      file.fail();
      break;
    }
    map->assignClip(code, std::string(path.data(), static_cast<size_t>(static_cast<const char*>(nul) - path.data())));
  }
  return 1;
}
