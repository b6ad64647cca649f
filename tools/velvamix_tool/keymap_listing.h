#pragma once
#include <string>
#include <vector>

// One entry record of a keymap file, as stored.
struct KeymapFileEntry {
  int bank = 0;   // the record's place in the file, 0..11 (its bank number byte is not used)
  int index = 0;  // the stored key index, 0..255
  std::string path;
};

// The entries of a keymap file in file order, read by the same rules as the
// editor's reader: the k-th bank record is bank k, a path ends at its first
// NUL, and a damaged record (the file ends inside it, a path length of 0 or
// above the limit, a path without NUL) ends the reading.
struct KeymapListing {
  std::vector<KeymapFileEntry> entries;  // those before any damage
  std::string damage;                    // empty when the whole file was read
};

enum class KeymapListResult { LISTED, CANNOT_OPEN, NOT_A_KEYMAP };

KeymapListResult listKeymapFile(const std::string& path, KeymapListing& listing);
