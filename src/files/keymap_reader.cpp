/*
 * Reads a keymap straight into the editor's Keymap, assigning each clip as its entry is walked
 * instead of collecting a list first. Reading by path and reading from a source meet in
 * readKeymapSource(), which sets the current bank and has readBankEntries() take that bank's
 * entries.
 */
#include <string>

#include "files/file.h"
#include "files/file_commands.h"
#include "files/keymap_source.h"
#include "files/keymap_walk.h"
#include "perform/keymap.h"

int FileCommands::readKeymapFile(const std::string& path) {
  // A file that opens but is no keymap also gives 1; readKeymapFileChecked() tells the two apart.
  return readKeymapFileChecked(path) == KeymapRead::NOT_OPENED ? 0 : 1;
}

KeymapRead FileCommands::readKeymapFileChecked(const std::string& path, std::string* reason) {
  if (!keymap()) return KeymapRead::NOT_OPENED;
  std::string why;
  File file = File::openRead(path, why);
  if (!file.isOpen()) {
    if (reason) *reason = why;
    return KeymapRead::NOT_OPENED;
  }
  KeymapSource source(file);
  return readKeymapSource(source);
}

int FileCommands::readKeymapData(KeymapSource& file) {
  return readKeymapSource(file) == KeymapRead::NOT_OPENED ? 0 : 1;
}

KeymapRead FileCommands::readKeymapSource(KeymapSource& file) {
  Keymap* map = keymap();
  if (!map) return KeymapRead::NOT_OPENED;
  // A damaged record ends the reading, and what came before it stays loaded.
  const int isKeymap = walkKeymapRecords(file, [&](int bank, int count) {
    // Must come before readBankEntries(), which takes its bank from currentBank.
    map->currentBank = bank;
    readBankEntries(file, count);
  });
  map->currentBank = 0;
  return isKeymap ? KeymapRead::READ : KeymapRead::NOT_A_KEYMAP;
}

int FileCommands::readBankEntries(KeymapSource& file, int count) {
  Keymap* map = keymap();
  if (!map) return 1;
  walkKeymapEntries(file, map->currentBank, count, [map](int, int index, const std::string& path) {
    map->assignClip(Keymap::keyCodeForIndex(index), path);
  });
  return 1;
}
