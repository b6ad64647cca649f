#include <string>

#include "files/file_commands.h"
#include "files/keymap_source.h"
#include "files/keymap_walk.h"
#include "perform/keymap.h"
#include "platform/file_system.h"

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
  // A damaged record ends the reading, and what came before it stays loaded.
  walkKeymapRecords(file, [&](int bank, int count) {
    map->currentBank = bank;
    readBankEntries(file, count);
  });
  map->currentBank = 0;
  return 1;
}

int FileCommands::readBankEntries(KeymapSource& file, int count) {
  Keymap* map = keymap();
  if (!map) return 1;
  walkKeymapEntries(file, map->currentBank, count, [map](int, int index, const std::string& path) {
    map->assignClip(Keymap::keyCodeForIndex(index), path);
  });
  return 1;
}
