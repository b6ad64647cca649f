#include "files/atomic_output_file.h"
#include "files/file.h"
#include "files/file_commands.h"
#include "perform/keymap.h"

namespace {

void appendLe32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The whole image, synced to the device and closed; false on any failure.
bool writeImage(File& file, const std::vector<uint8_t>& image) {
  bool written = file.writeAll(image.data(), image.size()) && file.sync();
  written = file.close() && written;
  return written;
}

}  // namespace

std::vector<uint8_t> FileCommands::encodeKeymap() {
  std::vector<uint8_t> out(KMP_MAGIC, KMP_MAGIC + KMP_MAGIC_SIZE);
  Keymap* map = keymap();
  if (!map) return out;
  for (int bank = 0; bank < BANK_COUNT; ++bank) {
    map->currentBank = bank;
    out.push_back(static_cast<uint8_t>(bank));
    out.push_back(static_cast<uint8_t>(KEYS_PER_BANK - map->freeKeyCount()));
    for (int index = 0; index < KEYS_PER_BANK; ++index) {
      const KeySlot* slot = map->slots[bank][Keymap::keyCodeForIndex(index)].get();
      if (!slot) continue;
      out.push_back(static_cast<uint8_t>(index));
      appendLe32(out, 0);
      appendLe32(out, static_cast<uint32_t>(slot->clipPath.size() + 1));
      out.insert(out.end(), slot->clipPath.begin(), slot->clipPath.end());
      out.push_back(0);
    }
  }
  map->currentBank = 0;
  return out;
}

int FileCommands::writeKeymapFile(const std::string& path) {
  return writeNewKeymapFile(path) == KeymapWrite::WRITTEN ? 1 : 0;
}

KeymapWrite FileCommands::writeNewKeymapFile(const std::string& path) {
  Keymap* map = keymap();
  if (!map) return KeymapWrite::NOT_CREATED;
  File file = File::createNew(path);
  if (!file.isOpen()) return KeymapWrite::NOT_CREATED;
  if (!writeImage(file, encodeKeymap())) {
    // The file is ours and incomplete: nothing worth keeping.
    removeFile(path);
    return KeymapWrite::FAILED;
  }
  map->dirty = false;
  return KeymapWrite::WRITTEN;
}

KeymapWrite FileCommands::replaceKeymapFile(const std::string& path) {
  Keymap* map = keymap();
  if (!map) return KeymapWrite::NOT_CREATED;
  // Through a symbolic link the file it points to is replaced, beside itself.
  AtomicOutputFile file;
  std::string error;
  if (!file.create(path, error)) return KeymapWrite::NOT_CREATED;
  const std::vector<uint8_t> image = encodeKeymap();
  if (!file.writeAll(image.data(), image.size(), error) || !file.finishWriting(error)) return KeymapWrite::FAILED;
  if (!file.putInPlace(error)) return KeymapWrite::NOT_CREATED;
  map->dirty = false;
  return KeymapWrite::WRITTEN;
}
