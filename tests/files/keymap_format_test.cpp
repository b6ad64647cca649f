/*
 * Pins the keymap file format from three sides: FileCommands reading and writing real files,
 * hand-made bytes that the writer would not produce, and the entry functions working on memory
 * alone. A file is a 10-byte magic followed by 12 bank records, each a bank number, an entry count
 * and that many entries. Reading is lenient, keeping what precedes any damage, while writing is
 * strict about which places it stores. The later tests cover how an existing file, link, device or
 * pipe is replaced.
 */
#include <string>
#include <vector>

#include <sys/stat.h>

#include "../device_node.h"
#include "../pipe_reader.h"
#include "files/keymap_format.h"
#include "files/keymap_source.h"
#include "files_fixture.h"
#include "kmp_bytes.h"

namespace {

using KeymapFormatTest = FilesTest;

// The magic and 12 bank heads of 2 bytes each, the second byte being the entry count: 10 + 24 = 34
// bytes.
const std::vector<uint8_t> EMPTY_FILE = {
    'V', 'L', 'X', 'K', 'E', 'Y', '_', 'v', '0', '1',  //
    0x00, 0, 0x01, 0, 0x02, 0, 0x03, 0, 0x04, 0, 0x05, 0,
    0x06, 0, 0x07, 0, 0x08, 0, 0x09, 0, 0x0A, 0, 0x0B, 0};

// Bank 2 counts one entry: key index 10, four reserved bytes, the length 9 with its low byte
// first, then 8 path characters and a NUL. That is 18 bytes more than the empty file, 52 in all.
const std::vector<uint8_t> ONE_CLIP_FILE = {
    'V', 'L', 'X', 'K', 'E', 'Y', '_', 'v', '0', '1',  //
    0x00, 0, 0x01, 0, 0x02, 1,                          //
    0x0A, 0, 0, 0, 0, 9, 0, 0, 0, 'C', ':', '\\', 'a', '.', 'a', 'v', 'i', 0,
    0x03, 0, 0x04, 0, 0x05, 0, 0x06, 0, 0x07, 0, 0x08, 0, 0x09, 0, 0x0A, 0, 0x0B, 0};

TEST_F(KeymapFormatTest, EmptyKeymapIsThe34ByteFileAndReadsBackAsNothing) {
  // The fixture's keymap has its presets installed, so this also shows that presets are not
  // written.
  ASSERT_EQ(files().writeKeymapFile(path("empty.kmp")), 1);
  EXPECT_EQ(readBytes(path("empty.kmp")), EMPTY_FILE);
  EXPECT_EQ(std::filesystem::file_size(path("empty.kmp")), 34u);

  EXPECT_EQ(files().readKeymapFile(path("empty.kmp")), 1);
  EXPECT_EQ(clipCount(), 0);
  EXPECT_EQ(keymap().currentBank, 0);
}

TEST_F(KeymapFormatTest, OneClipOnQOfBank2IsThe52ByteFile) {
  keymap().currentBank = 2;
  // Code 16 is the panel key with index 10, which is what the file stores.
  keymap().assignClip(16, "C:\\a.avi");
  // Moving off bank 2 shows that the clip's bank comes from its slot, and makes the return to bank
  // 0 visible below.
  keymap().currentBank = 7;
  keymap().dirty = true;

  ASSERT_EQ(files().writeKeymapFile(path("one.kmp")), 1);
  EXPECT_EQ(readBytes(path("one.kmp")), ONE_CLIP_FILE);
  EXPECT_EQ(std::filesystem::file_size(path("one.kmp")), 52u);
  EXPECT_EQ(keymap().currentBank, 0);
  EXPECT_FALSE(keymap().dirty);

  // A keymap with nothing in it, so the clip and the bankUsed flag can only come from the file.
  host.map = std::make_unique<Keymap>();
  EXPECT_EQ(files().readKeymapFile(path("one.kmp")), 1);
  EXPECT_EQ(clipAt(2, 16), "C:\\a.avi");
  EXPECT_EQ(clipCount(), 1);
  EXPECT_TRUE(keymap().bankUsed[2]);
}

TEST_F(KeymapFormatTest, WriteNewReadPutsEveryClipBackWhereItWas) {
  // Paths are bytes: a long one, one that is not UTF-8, one with spaces.
  const std::string longPath = "/clips/" + std::string(600, 'x') + ".avi";
  // The t and the dot end the hex escapes before them, as neither is a hex digit.
  const std::string rawPath = std::string("/clips/\xE9t\xE9\xFF.avi");
  keymap().assignClip(2, "/clips/one.avi");
  keymap().assignClip(53, longPath);
  keymap().currentBank = 11;
  keymap().assignClip(30, rawPath);
  keymap().assignClip(44, "/my clips/two words.avi");
  keymap().dirty = true;
  ASSERT_EQ(files().writeKeymapFile(path("set.kmp")), 1);

  // Writing cleared the edited flag, so no question comes up and no answer has to be scripted.
  ASSERT_EQ(files().newKeymap(), 1);
  ASSERT_EQ(clipCount(), 0);
  // Both values differ from what follows a write, so the checks below show that reading resets the
  // bank but not the flag.
  keymap().currentBank = 4;
  keymap().dirty = true;
  ASSERT_EQ(files().readKeymapFile(path("set.kmp")), 1);
  EXPECT_EQ(clipAt(0, 2), "/clips/one.avi");
  EXPECT_EQ(clipAt(0, 53), longPath);
  EXPECT_EQ(clipAt(11, 30), rawPath);
  EXPECT_EQ(clipAt(11, 44), "/my clips/two words.avi");
  EXPECT_EQ(clipCount(), 4);
  EXPECT_EQ(keymap().currentBank, 0);
  EXPECT_TRUE(keymap().dirty);  // reading leaves it alone
  // The presets are not part of the file and are still there.
  EXPECT_TRUE(keymap().slots[5][29] && keymap().slots[5][29]->isEffectKey);
}

TEST_F(KeymapFormatTest, ReaderTakesWhatTheWriterNeverWrites) {
  using namespace std::string_literals;
  // Banks are told apart by the position of their record. The s suffix on the last path keeps the
  // NUL and the text after it, which a plain literal would lose on its way into a string.
  KmpBytes file;
  // Bank numbers are ignored: every record says 5.
  file.bank(5, 4)
      .entry(0, "/a.avi", 0xDEADBEEF)  // reserved holds anything
      .entry(40, "/forty.avi")         // no panel key: code 0
      .entry(0, "/later.avi")          // the same key again: the later wins
      .entry(39, "/cut\0tail.avi"s);   // the path ends at its first NUL
  // These are the second, third and fourth records, so the entry belongs to bank 3 despite the
  // number 5.
  file.bank(5, 0).bank(5, 0).bank(5, 1).entry(255, "/bank3.avi");
  // Eight empty records bring the total to 12.
  for (int b = 4; b < 12; ++b) file.bank(5, 0);
  writeBytes(path("odd.kmp"), file.bytes);

  keymap().currentBank = 9;
  ASSERT_EQ(files().readKeymapFile(path("odd.kmp")), 1);
  // Key index 0 is code 2; the third entry has replaced the first.
  EXPECT_EQ(clipAt(0, 2), "/later.avi");
  EXPECT_EQ(clipAt(0, 0), "/forty.avi");
  EXPECT_EQ(clipAt(0, 53), "/cut");
  EXPECT_EQ(clipAt(3, 0), "/bank3.avi");
  EXPECT_EQ(keymap().currentBank, 0);

  // The next write leaves out what no panel key holds.
  keymap().dirty = true;
  ASSERT_EQ(files().writeKeymapFile(path("again.kmp")), 1);
  host.map = std::make_unique<Keymap>();
  ASSERT_EQ(files().readKeymapFile(path("again.kmp")), 1);
  // Code 0 belongs to no panel key, so the writer passes over the clips that indexes 40 and 255
  // put there.
  EXPECT_EQ(clipAt(0, 0), "");
  EXPECT_EQ(clipAt(3, 0), "");
  EXPECT_EQ(clipAt(0, 2), "/later.avi");
  // /later.avi and /cut are left.
  EXPECT_EQ(clipCount(), 2);
}

TEST_F(KeymapFormatTest, FilesThatAreNoKeymapLoadNothing) {
  keymap().assignClip(2, "/kept.avi");
  keymap().currentBank = 6;
  writeBytes(path("text.kmp"), {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'});
  writeBytes(path("short.kmp"), {'V', 'L', 'X'});
  // No bytes at all count as a foreign file, not as one that cannot be opened.
  writeBytes(path("zero.kmp"), {});
  for (const char* name : {"text.kmp", "short.kmp", "zero.kmp"}) {
    SCOPED_TRACE(name);
    keymap().currentBank = 6;
    // 1 means that the file could be opened, not that it was a keymap; only the checked call tells
    // the two apart. The bank goes back to 0 even though nothing is loaded.
    EXPECT_EQ(files().readKeymapFile(path(name)), 1);
    EXPECT_EQ(keymap().currentBank, 0);
    EXPECT_EQ(clipCount(), 1);
    EXPECT_EQ(files().readKeymapFileChecked(path(name)), KeymapRead::NOT_A_KEYMAP);
    EXPECT_EQ(clipCount(), 1);
  }
  std::filesystem::create_directory(path("folder.kmp"));
  ASSERT_EQ(mkfifo(path("pipe.kmp").c_str(), 0600), 0);  // must not wait for a writer
  const std::pair<const char*, const char*> unreadable[] = {{"missing.kmp", "cannot be read"},
                                                             {"folder.kmp", "not a regular file: a folder"},
                                                             {"pipe.kmp", "not a regular file: a named pipe"}};
  for (const auto& [name, reason] : unreadable) {
    SCOPED_TRACE(name);
    keymap().currentBank = 6;
    EXPECT_EQ(files().readKeymapFile(path(name)), 0);
    // Unlike a foreign file, one that is not opened leaves the current bank alone.
    EXPECT_EQ(keymap().currentBank, 6);
    EXPECT_EQ(clipCount(), 1);
    std::string why;
    EXPECT_EQ(files().readKeymapFileChecked(path(name), &why), KeymapRead::NOT_OPENED);
    // Opening a pipe for reading would normally wait for a writer, so the kind of file has to be
    // found out without such a wait.
    EXPECT_EQ(why, reason);
  }
  writeBytes(path("keymap.kmp"), ONE_CLIP_FILE);
  EXPECT_EQ(files().readKeymapFileChecked(path("keymap.kmp")), KeymapRead::READ);
  EXPECT_EQ(clipAt(2, 16), "C:\\a.avi");
}

// A damaged entry ends the reading: what came before it stays, the rest of
// the keymap (here bank 5's key A) keeps what it held.
TEST_F(KeymapFormatTest, DamagedEntryEndsTheReadingAndKeepsWhatCameBefore) {
  struct Case {
    const char* name;
    std::vector<uint8_t> tail;  // the third entry of bank 1, damaged
  };
  // A new KmpBytes already holds the magic, so it is emptied to leave a bare 9-byte entry head:
  // index, reserved, length.
  auto head = [](uint8_t index, uint32_t length) {
    KmpBytes b;
    b.bytes.clear();
    b.bytes.push_back(index);
    b.u32(0).u32(length);
    return b.bytes;
  };
  // Takes the head by value, so it can be extended and returned.
  auto join = [](std::vector<uint8_t> a, const std::string& text) {
    a.insert(a.end(), text.begin(), text.end());
    return a;
  };
  // The bank records appended below follow each tail, so a tail that stops early borrows their
  // bytes. In the row ending in 9, 0 the length takes 2, 0 from bank 2's head and becomes 131081,
  // far past the end. The length of 100 also stays too large: 11 path bytes and 50 bytes after
  // them make 61. A length of 6 covers /x.avi but leaves no room for its NUL.
  const std::vector<Case> cases = {
      {"length 0", join(head(2, 0), "/next.avi")},
      {"length 2^32-1", join(head(2, 0xFFFFFFFFu), std::string(64, 'x'))},
      {"length past the path limit", join(head(2, KMP_MAX_PATH_BYTES + 1), std::string(5000, 'x') + '\0')},
      {"length past the end", join(head(2, 100), std::string("/short.avi") + '\0')},
      {"no NUL in the path", join(head(2, 6), "/x.avi")},
      {"ends inside the length", {2, 0, 0, 0, 0, 9, 0}},
      {"ends after the key index", {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new keymap, or clips loaded by the case before would satisfy the checks.
    host.map = std::make_unique<Keymap>();
    keymap().currentBank = 5;
    keymap().assignClip(30, "/bank5-before.avi");
    KmpBytes file;
    // Bank 1 announces three entries but gets two whole ones here; the damaged tail stands in the
    // third place.
    file.bank(0, 1).entry(0, "/b0.avi").bank(1, 3).entry(0, "/b1-first.avi").entry(1, "/b1-second.avi");
    file.bytes.insert(file.bytes.end(), c.tail.begin(), c.tail.end());
    // What follows the damage would otherwise put a clip on bank 5's key A.
    for (int b = 2; b < 12; ++b) file.bank(static_cast<uint8_t>(b), b == 5 ? 1 : 0);
    file.entry(20, "/bank5-from-file.avi");
    writeBytes(path("bad.kmp"), file.bytes);

    // Damage still returns 1, as the file was opened and its magic matched.
    EXPECT_EQ(files().readKeymapFile(path("bad.kmp")), 1);
    EXPECT_EQ(clipAt(0, 2), "/b0.avi");
    EXPECT_EQ(clipAt(1, 2), "/b1-first.avi");
    EXPECT_EQ(clipAt(1, 3), "/b1-second.avi");
    EXPECT_EQ(clipAt(1, 4), "");
    EXPECT_EQ(clipAt(5, 30), "/bank5-before.avi");
    // Three clips from the file and the one bank 5 already had.
    EXPECT_EQ(clipCount(), 4);
    EXPECT_EQ(keymap().currentBank, 0);
  }
}

TEST_F(KeymapFormatTest, EveryCutOfAFileReadsSafelyAndLoadsAPrefix) {
  KmpBytes file;
  // Key indexes 0, 1 and 5 are codes 2, 3 and 7, the ones looked up below.
  file.bank(0, 2).entry(0, "/a.avi").entry(1, "/b.avi").bank(1, 1).entry(5, "/c.avi").emptyBanks(2);
  const std::vector<std::string> inOrder = {"/a.avi", "/b.avi", "/c.avi"};
  // Starts at no bytes and includes the full length, so cuts inside the magic and the uncut file
  // are both tried.
  for (size_t size = 0; size <= file.bytes.size(); ++size) {
    SCOPED_TRACE(size);
    host.map = std::make_unique<Keymap>();
    // The source sees only the first size bytes, although the buffer goes on behind them.
    KeymapSource source(file.bytes.data(), size);
    EXPECT_EQ(files().readKeymapData(source), 1);
    const std::vector<std::string> loaded = {clipAt(0, 2), clipAt(0, 3), clipAt(1, 7)};
    // Loaded entries are a prefix of the file's.
    bool gap = false;
    // Once one entry is missing, the later ones must be missing too: a loaded /b.avi without
    // /a.avi fails. Comparing whole paths also catches one that was loaded cut short.
    for (size_t i = 0; i < loaded.size(); ++i) {
      if (loaded[i].empty()) {
        gap = true;
      } else {
        EXPECT_FALSE(gap) << "entry " << i << " loaded after a missing one";
        EXPECT_EQ(loaded[i], inOrder[i]);
      }
    }
  }
}

TEST_F(KeymapFormatTest, WritingOntoAnExistingFileChangesNothing) {
  writeBytes(path("old.kmp"), {'o', 'l', 'd'});
  keymap().assignClip(2, "/a.avi");
  keymap().currentBank = 7;
  keymap().dirty = true;
  // Writing a new file never replaces one. A refused write must also leave the bank and the flag
  // alone, since a successful one sets them to 0 and false.
  EXPECT_EQ(files().writeKeymapFile(path("old.kmp")), 0);
  EXPECT_EQ(readBytes(path("old.kmp")), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(keymap().currentBank, 7);
  EXPECT_TRUE(keymap().dirty);
  EXPECT_EQ(files().writeKeymapFile(path("no-such-folder/new.kmp")), 0);
  EXPECT_EQ(files().writeKeymapFile(""), 0);
}

TEST_F(KeymapFormatTest, ReplacingKeepsThePermissionsAndLeavesNoTemporaryFile) {
  writeBytes(path("old.kmp"), {'o', 'l', 'd'});
  // A chosen mode, so a replacement that gets default permissions instead is likely to show.
  std::filesystem::permissions(path("old.kmp"), std::filesystem::perms(0640));
  keymap().assignClip(2, "/a.avi");
  keymap().dirty = true;
  EXPECT_EQ(files().replaceKeymapFile(path("old.kmp")), KeymapWrite::WRITTEN);
  EXPECT_FALSE(keymap().dirty);
  host.map = std::make_unique<Keymap>();
  ASSERT_EQ(files().readKeymapFile(path("old.kmp")), 1);
  EXPECT_EQ(clipAt(0, 2), "/a.avi");
  EXPECT_EQ(std::filesystem::status(path("old.kmp")).permissions(), std::filesystem::perms(0640));
  // Only old.kmp may remain; a leftover temporary file would make this 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

// A keymap kept elsewhere and saved through a link (relative, and a link to
// a link): the target gets the new content and the links stay links.
TEST_F(KeymapFormatTest, ReplacingThroughASymbolicLinkReplacesItsTarget) {
  std::filesystem::create_directory(path("sets"));
  writeBytes(path("sets/live.kmp"), {'o', 'l', 'd'});
  std::filesystem::permissions(path("sets/live.kmp"), std::filesystem::perms(0640));
  std::filesystem::create_symlink("sets/live.kmp", path("link.kmp"));
  std::filesystem::create_symlink("link.kmp", path("link2.kmp"));
  keymap().assignClip(2, "/a.avi");
  // An ordinary save gives the bytes that each save through a link must match.
  ASSERT_EQ(files().writeKeymapFile(path("plain.kmp")), 1);
  const std::vector<uint8_t> written = readBytes(path("plain.kmp"));
  // 34 bytes for an empty keymap, 9 for the entry head and 7 for the path with its NUL.
  ASSERT_EQ(written.size(), 50u);  // the one clip
  for (const char* name : {"link.kmp", "link2.kmp"}) {
    SCOPED_TRACE(name);
    // Put back before each round, so the second link cannot pass on the content the first one
    // wrote.
    writeBytes(path("sets/live.kmp"), {'o', 'l', 'd'});
    // The keymap is no longer marked as edited after the write above, yet it is saved all the
    // same.
    EXPECT_EQ(files().replaceKeymapFile(path(name)), KeymapWrite::WRITTEN);
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.kmp")));
    EXPECT_TRUE(std::filesystem::is_symlink(path("link2.kmp")));
    // read_symlink returns the stored text, so a link rewritten with an absolute path would be
    // noticed.
    EXPECT_EQ(std::filesystem::read_symlink(path("link.kmp")), "sets/live.kmp");
    EXPECT_EQ(std::filesystem::read_symlink(path("link2.kmp")), "link.kmp");
    EXPECT_EQ(readBytes(path("sets/live.kmp")), written);
    EXPECT_EQ(std::filesystem::status(path("sets/live.kmp")).permissions(), std::filesystem::perms(0640));
    // Counts the target's own folder, where a leftover temporary file would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("sets")), {}), 1);
  }
}

// Saving onto a device or a named pipe writes the keymap into it; it stays
// what it was. A pipe nobody reads fails at once and keeps the edits.
TEST_F(KeymapFormatTest, SavingOntoADeviceOrAPipeWritesIntoIt) {
  keymap().assignClip(2, "/a.avi");
  ASSERT_EQ(files().writeKeymapFile(path("plain.kmp")), 1);
  const std::vector<uint8_t> written = readBytes(path("plain.kmp"));
  // The device part is skipped where the node cannot be made.
  if (copyDeviceNode("/dev/null", path("null.kmp"))) {
    keymap().dirty = true;
    EXPECT_EQ(files().replaceKeymapFile(path("null.kmp")), KeymapWrite::WRITTEN);
    EXPECT_FALSE(keymap().dirty);
    EXPECT_TRUE(isCharacterDevice(path("null.kmp")));
    // Removed so that the count at the end covers just plain.kmp and the pipe.
    std::filesystem::remove(path("null.kmp"));
  }

  ASSERT_EQ(::mkfifo(path("pipe.kmp").c_str(), 0644), 0);
  keymap().dirty = true;
  // Nobody has the pipe open for reading yet, so the save must return instead of waiting for a
  // reader.
  EXPECT_EQ(files().replaceKeymapFile(path("pipe.kmp")), KeymapWrite::NOT_CREATED);
  EXPECT_TRUE(keymap().dirty);
  {
    // The reader has to be open before the save starts, or the save would fail as it did above.
    PipeReader reader(path("pipe.kmp"));
    ASSERT_TRUE(reader.opened());
    EXPECT_EQ(files().replaceKeymapFile(path("pipe.kmp")), KeymapWrite::WRITTEN);
    EXPECT_EQ(std::vector<uint8_t>(reader.bytes().begin(), reader.bytes().end()), written);
  }
  EXPECT_FALSE(keymap().dirty);
  EXPECT_TRUE(std::filesystem::is_fifo(path("pipe.kmp")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2) << "no temporary file left";
}

}  // namespace

// The format on its own: bytes to entries and back, with no keymap or file.
TEST(KeymapEntries, WritingGivesTheFileByteForByte) {
  // Each row gives entries and the exact file they must produce, so the layout is checked without
  // a Keymap.
  struct Case {
    const char* name;
    std::vector<KeymapEntry> entries;
    std::vector<uint8_t> bytes;
  };
  // The last row steps just outside each range: banks run from 0 to 11 and key indexes from 0 to
  // 39. Its one good entry must come out as if it stood alone, so the count byte may not include
  // the others.
  const std::vector<Case> cases = {
      {"no entries", {}, EMPTY_FILE},
      {"Q of bank 2", {{2, 10, "C:\\a.avi"}}, ONE_CLIP_FILE},
      {"places no bank or panel key holds are left out",
       {{-1, 0, "/x.avi"}, {12, 0, "/x.avi"}, {0, -1, "/x.avi"}, {0, 40, "/x.avi"}, {2, 10, "C:\\a.avi"}},
       ONE_CLIP_FILE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(writeKeymapEntries(c.entries), c.bytes);
  }
}

TEST(KeymapEntries, WhatIsWrittenReadsBackInBankOrder) {
  const std::string longPath = "/clips/" + std::string(600, 'x') + ".avi";
  const std::string rawPath = std::string("/clips/\xE9t\xE9\xFF.avi");
  const std::vector<KeymapEntry> entries = {
      {0, 0, "/a.avi"}, {0, 39, longPath}, {5, 7, rawPath}, {11, 20, "/clips/with space.avi"}};
  // Given out of bank order, the file still holds them bank by bank.
  const std::vector<uint8_t> bytes = writeKeymapEntries({entries[2], entries[3], entries[0], entries[1]});

  const KeymapEntries read = readKeymapEntries(bytes.data(), bytes.size());
  EXPECT_TRUE(read.isKeymap);
  EXPECT_EQ(read.entries, entries);
  EXPECT_EQ(read.damage.kind, KeymapDamageKind::NONE);
}

TEST(KeymapEntries, ForeignAndCutBytesSayWhatTheyAre) {
  // Bank 0 holds two entries of 16 bytes each, a 9-byte head and a 7-byte path.
  const std::vector<uint8_t> whole = KmpBytes().bank(0, 2).entry(0, "/a.avi").entry(1, "/b.avi").emptyBanks(1).bytes;
  const std::vector<uint8_t> foreign = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};

  const KeymapEntries notKeymap = readKeymapEntries(foreign.data(), foreign.size());
  EXPECT_FALSE(notKeymap.isKeymap);
  EXPECT_TRUE(notKeymap.entries.empty());

  // Cut inside the second entry (magic, bank head, first entry, 5 bytes of
  // the second): the first is read, and the damage names the second.
  const KeymapEntries cut = readKeymapEntries(whole.data(), 10 + 2 + 16 + 5);
  EXPECT_TRUE(cut.isKeymap);
  EXPECT_EQ(cut.entries, (std::vector<KeymapEntry>{{0, 0, "/a.avi"}}));
  EXPECT_EQ(cut.damage.kind, KeymapDamageKind::FILE_ENDS);
  EXPECT_EQ(cut.damage.bank, 0);
  // Entries count from 0 within their bank, so 1 is the second.
  EXPECT_EQ(cut.damage.entry, 1);
}
