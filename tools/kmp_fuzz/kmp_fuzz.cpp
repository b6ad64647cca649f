// Feeds arbitrary bytes to the keymap reader, once from memory and once from
// an open file, and checks that both load the same keymap, that bank 0 is
// current afterwards, and that the writer's file of what was loaded reads
// back to the same panel keys.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "files/keymap_file.h"
#include "files/keymap_source.h"
#include "perform/keymap.h"

namespace {

struct Fixture {
  Fixture() {
    fd = memfd_create("kmp", 0);
    if (fd < 0) std::abort();
    path = "/proc/self/fd/" + std::to_string(fd);
  }
  int fd = -1;
  std::string path;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "kmp_fuzz: %s\n", what);
    std::abort();
  }
}

std::unique_ptr<Keymap> readFrom(const uint8_t* data, size_t size) {
  auto keymap = std::make_unique<Keymap>();
  keymap->currentBank = 3;
  KeymapSource source(data, size);
  check(loadKeymapSource(*keymap, source) != KeymapRead::NOT_OPENED, "reading bytes did not open them");
  check(keymap->currentBank == 0, "bank 0 not current after reading");
  return keymap;
}

bool isPanelCode(int code) {
  static const std::array<bool, SLOT_TABLE_SIZE> panel = [] {
    std::array<bool, SLOT_TABLE_SIZE> codes{};
    for (int i = 0; i < KEYS_PER_BANK; ++i) codes[Keymap::keyCodeForIndex(i)] = true;
    return codes;
  }();
  return panel[code];
}

bool sameSlots(const Keymap& a, const Keymap& b, bool panelKeysOnly) {
  for (int bank = 0; bank < BANK_COUNT; ++bank) {
    for (int code = 0; code < SLOT_TABLE_SIZE; ++code) {
      if (panelKeysOnly && !isPanelCode(code)) continue;
      const KeySlot* x = a.slots[bank][code].get();
      const KeySlot* y = b.slots[bank][code].get();
      if (!x != !y) return false;
      if (x && x->clipPath != y->clipPath) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fixture& f = fixture();
  std::unique_ptr<Keymap> fromMemory = readFrom(data, size);
  for (int bank = 0; bank < BANK_COUNT; ++bank)
    for (const auto& slot : fromMemory->slots[bank])
      if (slot) check(slot->clipPath.size() < KMP_MAX_PATH_BYTES, "path longer than the limit");

  // The same bytes through a file.
  check(ftruncate(f.fd, 0) == 0 && pwrite(f.fd, data, size, 0) == static_cast<ssize_t>(size), "memfd write");
  Keymap fromFile;
  check(loadKeymapFile(fromFile, f.path) != KeymapRead::NOT_OPENED, "reading the file did not open it");
  check(sameSlots(*fromMemory, fromFile, false), "file and memory readings differ");

  // What was loaded, written and read again.
  const std::unique_ptr<Keymap> loaded = std::move(fromMemory);
  const std::vector<uint8_t> image = keymapFileImage(*loaded);
  const std::unique_ptr<Keymap> again = readFrom(image.data(), image.size());
  check(sameSlots(*loaded, *again, true), "write and read back differ");
  return 0;
}
