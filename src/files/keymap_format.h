#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/keymap_source.h"

// The .kmp format as functions of bytes: no keymap, no file, no editor.
//
// A file is KMP_MAGIC, then 12 bank records in bank order, each a bank byte,
// an entry count byte and that many entries: the key index byte, 4 reserved
// zero bytes, the path's length with its NUL (32 bits, little-endian) and the
// path with its NUL.

// The magic that starts every keymap file (no terminating NUL).
constexpr char KMP_MAGIC[] = "VLXKEY_v01";
constexpr size_t KMP_MAGIC_SIZE = 10;
// The longest path an entry may carry, its NUL included (the system's limit).
constexpr uint32_t KMP_MAX_PATH_BYTES = 4096;

// Walking: the entry records of a keymap file one by one, in file order, by
// the rules every reader of the format shares: the k-th bank record is bank k
// whatever number it carries, a key index is passed on as stored (0..255; 40 and
// more name no panel key), a path ends at its first NUL, and damage (the
// file ends inside a record, a path length of 0 or above
// KMP_MAX_PATH_BYTES, a path without NUL) ends the walk with the source
// failed and its damage recorded; the entries before it have been visited.

// Called for each entry: the bank (the record's place in the file), the
// stored key index, and the path up to its first NUL.
using KeymapEntryVisitor = std::function<void(int bank, int index, const std::string& path)>;
// Called at each bank record's head, before its entries; it must read them
// (walkKeymapEntries).
using KeymapBankVisitor = std::function<void(int bank, int count)>;

// 0 when the source does not start with KMP_MAGIC (nothing is visited),
// otherwise 1, damaged or not. Then visits the heads of the 12 bank records
// while the source holds.
int walkKeymapRecords(KeymapSource& file, const KeymapBankVisitor& visitBank);

// count entry records of bank, each handed to visit; stops at damage.
void walkKeymapEntries(KeymapSource& file, int bank, int count, const KeymapEntryVisitor& visit);

// The whole file: walkKeymapRecords with walkKeymapEntries for every record.
int walkKeymapFile(KeymapSource& file, const KeymapEntryVisitor& visit);

// One clip of a keymap file: its bank (the record's place in the file), the
// key index as stored (0..39 name the panel keys) and the path up to its NUL.
struct KeymapEntry {
  int bank = 0;
  int index = 0;
  std::string path;
  bool operator==(const KeymapEntry&) const = default;
};

// Reading and writing whole entries, by the same rules.

// What a read found: whether the bytes start with KMP_MAGIC, the entries in
// file order up to any damage, and the damage (kind NONE for a whole file).
struct KeymapEntries {
  bool isKeymap = false;
  std::vector<KeymapEntry> entries;
  KeymapDamage damage;
};

KeymapEntries readKeymapEntries(const uint8_t* data, size_t size);
// The same from a source; a damaged file leaves the source failed.
KeymapEntries readKeymapEntries(KeymapSource& source);
// The count entries of one bank record whose head the caller has read.
std::vector<KeymapEntry> readKeymapBankEntries(KeymapSource& source, int bank, int count);

// The whole file for entries: every bank record, empty or not, holds its
// bank's entries in the order given (at most one per panel key, as a keymap
// has them). Entries outside banks 0..11 or key indexes 0..39 are left out.
std::vector<uint8_t> writeKeymapEntries(const std::vector<KeymapEntry>& entries);
