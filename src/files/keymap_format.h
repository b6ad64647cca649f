#pragma once
#include <cstdint>
#include <functional>
#include <string>

class KeymapSource;

// The entry records of a keymap file one by one, in file order, by the rules
// every reader of the format shares: the k-th bank record is bank k whatever
// number it carries, a key index is passed on as stored (0..255; 40 and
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
