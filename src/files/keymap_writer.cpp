/*
 * Passes the editor's keymap to the keymap file functions and settles what happens without one:
 * encoding gives the bare magic, writing gives NOT_CREATED.
 */
#include "files/file_commands.h"
#include "files/keymap_file.h"
#include "perform/keymap.h"

std::vector<uint8_t> FileCommands::encodeKeymap() {
  Keymap* map = keymap();
  if (!map) return std::vector<uint8_t>(KMP_MAGIC, KMP_MAGIC + KMP_MAGIC_SIZE);
  return keymapFileImage(*map);
}

int FileCommands::writeKeymapFile(const std::string& path) {
  // NOT_CREATED and FAILED both become 0; writeNewKeymapFile() keeps them apart.
  return writeNewKeymapFile(path) == KeymapWrite::WRITTEN ? 1 : 0;
}

KeymapWrite FileCommands::writeNewKeymapFile(const std::string& path) {
  Keymap* map = keymap();
  return map ? saveNewKeymapFile(*map, path) : KeymapWrite::NOT_CREATED;
}

KeymapWrite FileCommands::replaceKeymapFile(const std::string& path) {
  Keymap* map = keymap();
  return map ? saveKeymapFileInPlace(*map, path) : KeymapWrite::NOT_CREATED;
}
