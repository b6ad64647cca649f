#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "files/keymap_format.h"

class Keymap;
class KeymapSource;

// A keymap read from and written to .kmp files, for any owner of a keymap
// (the editor's file commands, a render, the tool).

// Results of writing a keymap file when the caller needs to know more than
// whether it worked.
enum class KeymapWrite {
  WRITTEN,      // the file holds the whole keymap
  NOT_CREATED,  // the file could not be created (it may exist); nothing changed
  FAILED,       // writing failed part-way (a full disk); no file was left behind
};

// Results of reading a keymap file when the caller needs to know more than
// whether it could be opened.
enum class KeymapRead {
  READ,          // the assignments were added (those before any damage)
  NOT_OPENED,    // the file could not be opened (or there is no keymap); nothing changed
  NOT_A_KEYMAP,  // the file does not start with KMP_MAGIC; nothing changed
};

// The keymap's clips on the panel keys, bank by bank, key index by key index.
std::vector<KeymapEntry> keymapEntriesOf(const Keymap& keymap);
// Assigns each entry's clip to its bank's panel key, as a clip is assigned
// in the editor; bank 0 is current afterwards.
void assignKeymapEntries(Keymap& keymap, const std::vector<KeymapEntry>& entries);

// Adds the file's assignments to the keymap (those before any damage); bank
// 0 is current afterwards unless the file could not be opened. reason, when
// given, says why for NOT_OPENED: "not a regular file: a named pipe" and the
// like, or "cannot be read".
KeymapRead loadKeymapFile(Keymap& keymap, const std::string& path, std::string* reason = nullptr);
// The same for bytes already at hand; never NOT_OPENED.
KeymapRead loadKeymapSource(Keymap& keymap, KeymapSource& source);

// The whole file as the writer writes it; bank 0 is current afterwards.
std::vector<uint8_t> keymapFileImage(Keymap& keymap);
// A new file (an existing one is never replaced); the keymap is no longer
// dirty once WRITTEN.
KeymapWrite saveNewKeymapFile(Keymap& keymap, const std::string& path);
// Writes the keymap beside path and then puts it in path's place in one
// step, so the old file stays as it was until the new one is complete. A
// symbolic link at path stays, and the file it points to is replaced.
KeymapWrite saveKeymapFileInPlace(Keymap& keymap, const std::string& path);
