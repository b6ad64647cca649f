/*
 * Connects the host's keymap to the functions that load and save keymap files. The methods fetch
 * the keymap anew on each call and answer with a plain result when there is none. The int versions
 * reduce the detailed results to 1 or 0, and reading by path also updates the list of recent
 * keymaps.
 */
#include <string>
#include <vector>

#include "files/file_commands.h"
#include "files/file_messages.h"
#include "files/keymap_file.h"
#include "files/keymap_format.h"
#include "files/keymap_source.h"
#include "files/recent_keymaps.h"
#include "perform/editor_host.h"
#include "perform/keymap.h"
#include "platform/file_kind.h"

int FileCommands::readKeymapFile(const std::string& path) {
  return readKeymapFileChecked(path) == KeymapRead::NOT_OPENED ? 0 : 1;
}

KeymapRead FileCommands::readKeymapFileChecked(const std::string& path, std::string* reason) {
  Keymap* map = keymap();
  if (!map) return KeymapRead::NOT_OPENED;
  const KeymapRead read = loadKeymapFile(*map, path, reason);
  // Any result but NOT_OPENED counts as opened, so the path is remembered for those too.
  if (read != KeymapRead::NOT_OPENED) rememberRecentKeymap(path);
  return read;
}

int FileCommands::openKeymapPath(const std::string& path) {
  Keymap* map = keymap();
  if (!map) return 0;
  // Looked at before the save prompt: a keymap that is gone costs nothing.
  const platform::FileKind kind = platform::fileKindOf(path);
  if (kind != platform::FileKind::REGULAR) {
    forgetRecentKeymap(path);
    showKeymapNotFound(host_.window(), path, kind);
    return 0;
  }
  // Reading only adds assignments, so newKeymap has to come first. When it returns 0, the command
  // ends with path unread.
  if (!newKeymap()) return 0;
  if (!readKeymapFile(path)) return 0;
  // Set only after the read succeeded, so a file that could not be opened never becomes the
  // current name.
  setCurrentFileName(path);
  repaintAll();
  return 1;
}

int FileCommands::readKeymapData(KeymapSource& file) {
  Keymap* map = keymap();
  return map && loadKeymapSource(*map, file) != KeymapRead::NOT_OPENED ? 1 : 0;
}

int FileCommands::readBankEntries(KeymapSource& file, int count) {
  Keymap* map = keymap();
  if (!map) return 1;
  // Read once before the loop, so one bank number serves the whole run of entries.
  const int bank = map->currentBank;
  for (const KeymapEntry& entry : readKeymapBankEntries(file, bank, count))
    map->assignClip(Keymap::keyCodeForIndex(entry.index), entry.path);
  return 1;
}

std::vector<uint8_t> FileCommands::encodeKeymap() {
  Keymap* map = keymap();
  // Without a keymap the image is the magic bytes alone.
  if (!map) return std::vector<uint8_t>(KMP_MAGIC, KMP_MAGIC + KMP_MAGIC_SIZE);
  return keymapFileImage(*map);
}

int FileCommands::writeKeymapFile(const std::string& path) {
  return writeNewKeymapFile(path) == KeymapWrite::WRITTEN ? 1 : 0;
}

KeymapWrite FileCommands::writeNewKeymapFile(const std::string& path) {
  Keymap* map = keymap();
  // NOT_CREATED stands for a missing keymap too, which writeKeymapFile turns into 0.
  return map ? saveNewKeymapFile(*map, path) : KeymapWrite::NOT_CREATED;
}

KeymapWrite FileCommands::replaceKeymapFile(const std::string& path) {
  Keymap* map = keymap();
  return map ? saveKeymapFileInPlace(*map, path) : KeymapWrite::NOT_CREATED;
}
