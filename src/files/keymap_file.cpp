/*
 * Moves keymaps between memory and .kmp files, with a flat list of KeymapEntry as the form in
 * between. Loading turns bytes into entries and assigns them; saving collects entries from the
 * slots and encodes them into one image. One saver creates a new file and removes it on failure,
 * the other writes beside the target and swaps the result in. Both clear dirty only after their
 * last step has worked.
 */
#include "files/keymap_file.h"

#include "files/atomic_output_file.h"
#include "files/file.h"
#include "files/keymap_source.h"
#include "perform/keymap.h"

namespace {

// The whole image, synced to the device and closed; false on any failure.
bool writeImage(File& file, const std::vector<uint8_t>& image) {
  bool written = file.writeAll(image.data(), image.size()) && file.sync();
  // close() stands first so that it runs even after a failed write; with the operands swapped, &&
  // would skip it.
  written = file.close() && written;
  return written;
}

}  // namespace

std::vector<KeymapEntry> keymapEntriesOf(const Keymap& keymap) {
  std::vector<KeymapEntry> entries;
  for (int bank = 0; bank < BANK_COUNT; ++bank) {
    for (int index = 0; index < KEYS_PER_BANK; ++index) {
      // Slots are stored by key code, not by panel index, hence the translation. A key without a
      // slot gives no entry.
      const KeySlot* slot = keymap.slots[bank][Keymap::keyCodeForIndex(index)].get();
      if (slot) entries.push_back({bank, index, slot->clipPath});
    }
  }
  return entries;
}

void assignKeymapEntries(Keymap& keymap, const std::vector<KeymapEntry>& entries) {
  for (const KeymapEntry& entry : entries) {
    // assignClip() is given no bank, so the current bank has to be set before each call.
    keymap.currentBank = entry.bank;
    keymap.assignClip(Keymap::keyCodeForIndex(entry.index), entry.path);
  }
  keymap.currentBank = 0;
}

KeymapRead loadKeymapFile(Keymap& keymap, const std::string& path, std::string* reason) {
  std::string why;
  File file = File::openRead(path, why);
  if (!file.isOpen()) {
    if (reason) *reason = why;
    return KeymapRead::NOT_OPENED;
  }
  KeymapSource source(file);
  return loadKeymapSource(keymap, source);
}

KeymapRead loadKeymapSource(Keymap& keymap, KeymapSource& source) {
  // A damaged record ends the reading, and what came before it stays loaded.
  const KeymapEntries read = readKeymapEntries(source);
  // Bytes that are no keymap give an empty list, and this call then only makes bank 0 current.
  assignKeymapEntries(keymap, read.entries);
  return read.isKeymap ? KeymapRead::READ : KeymapRead::NOT_A_KEYMAP;
}

std::vector<uint8_t> keymapFileImage(Keymap& keymap) {
  keymap.currentBank = 0;
  return writeKeymapEntries(keymapEntriesOf(keymap));
}

KeymapWrite saveNewKeymapFile(Keymap& keymap, const std::string& path) {
  File file = File::createNew(path);
  if (!file.isOpen()) return KeymapWrite::NOT_CREATED;
  if (!writeImage(file, keymapFileImage(keymap))) {
    // The file is ours and incomplete: nothing worth keeping.
    removeFile(path);
    return KeymapWrite::FAILED;
  }
  keymap.dirty = false;
  return KeymapWrite::WRITTEN;
}

KeymapWrite saveKeymapFileInPlace(Keymap& keymap, const std::string& path) {
  // Through a symbolic link the file it points to is replaced, beside itself.
  AtomicOutputFile file;
  std::string error;
  if (!file.create(path, error)) return KeymapWrite::NOT_CREATED;
  const std::vector<uint8_t> image = keymapFileImage(keymap);
  if (!file.writeAll(image.data(), image.size(), error) || !file.finishWriting(error)) return KeymapWrite::FAILED;
  if (!file.putInPlace(error)) return KeymapWrite::NOT_CREATED;
  keymap.dirty = false;
  return KeymapWrite::WRITTEN;
}
