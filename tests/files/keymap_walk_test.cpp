/*
 * Keymap images built byte by byte are walked in memory, and what the walk visits is compared with
 * what it returns and reports. The tests go through walk(), which gathers the callback's entries
 * and then the source's failure state into one Walked. Together they pin two separate signals: the
 * return value tells whether there was a keymap to walk, while failed and damage tell whether the
 * walk reached its end.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "files/file_commands.h"
#include "files/keymap_source.h"
#include "files/keymap_format.h"
#include "kmp_bytes.h"

namespace {

using Entry = std::tuple<int, int, std::string>;  // bank, stored index, path

// The result starts at -1, which none of the tests expect, so a value left unset cannot pass for
// the 0 or 1 of a real walk.
struct Walked {
  int result = -1;
  std::vector<Entry> entries;
  bool failed = false;
  KeymapDamage damage;
};

Walked walk(const std::vector<uint8_t>& bytes) {
  KeymapSource source(bytes.data(), bytes.size());
  Walked walked;
  walked.result = walkKeymapFile(source, [&](int bank, int index, const std::string& path) {
    walked.entries.emplace_back(bank, index, path);
  });
  // Read after the walk, since damage is met only while the entries are being read.
  walked.failed = source.failed();
  walked.damage = source.damage();
  return walked;
}

TEST(KeymapWalk, EntriesComeInFileOrderAsStored) {
  using namespace std::string_literals;
  KmpBytes file;
  file.bank(7, 4)  // bank numbers are not used: this is bank 0
      .entry(20, "/a.avi")
      .entry(40, "/forty.avi")  // no panel key, still listed
      .entry(3, "/b.avi")
      .entry(20, "/a-again.avi");  // the same key twice: both listed
  // These are banks 1 and 2 by position, though both say 7. The first path is stored with length
  // 14 (13 bytes and the closing NUL) but is listed only up to its inner NUL, as "/cut". The entry
  // after it still reads correctly, so the walk must advance by the stored length and not by the
  // shortened path.
  file.bank(7, 0).bank(7, 2).entry(255, "/cut\0tail.avi"s).entry(0, "/c.avi", 0xDEADBEEF);
  file.emptyBanks(3);
  const Walked walked = walk(file.bytes);
  EXPECT_EQ(walked.result, 1);
  EXPECT_FALSE(walked.failed);
  EXPECT_EQ(walked.damage.kind, KeymapDamageKind::NONE);
  const std::vector<Entry> expected = {{0, 20, "/a.avi"}, {0, 40, "/forty.avi"}, {0, 3, "/b.avi"},
                                       {0, 20, "/a-again.avi"}, {2, 255, "/cut"}, {2, 0, "/c.avi"}};
  EXPECT_EQ(walked.entries, expected);
}

TEST(KeymapWalk, NoKeymapVisitsNothing) {
  // No bytes, a header cut short and a header ending in 02 instead of 01 all count as no keymap:
  // result 0 and no damage.
  for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>{'V', 'L', 'X'},
                                            std::vector<uint8_t>{'V', 'L', 'X', 'K', 'E', 'Y', '_', 'v', '0', '2', 0, 0}}) {
    const Walked walked = walk(bytes);
    EXPECT_EQ(walked.result, 0);
    EXPECT_TRUE(walked.entries.empty());
    EXPECT_EQ(walked.damage.kind, KeymapDamageKind::NONE);
  }
}

// Damage ends the walk where it is found and says so; the entries before it
// have been visited. Bank 1 holds a good entry, then the damaged one.
TEST(KeymapWalk, DamageEndsTheWalkAndIsNamed) {
  // Clearing the file header leaves a bare entry head of 9 bytes: index, reserved word and path
  // length. It can then be appended to an image that already has its header.
  auto head = [](uint8_t index, uint32_t length) {
    KmpBytes b;
    b.bytes.clear();
    b.bytes.push_back(index);
    return b.u32(0).u32(length);
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> tail;
    KeymapDamage damage;
  } cases[] = {
      {"length 0", head(2, 0).raw("/next.avi").bytes, {KeymapDamageKind::PATH_LENGTH, 1, 1, 0}},
      {"length past the limit", head(2, KMP_MAX_PATH_BYTES + 1).raw(std::string(5000, 'x')).bytes,
       {KeymapDamageKind::PATH_LENGTH, 1, 1, KMP_MAX_PATH_BYTES + 1}},
      {"no NUL", head(2, 6).raw("/x.avi").bytes, {KeymapDamageKind::PATH_WITHOUT_NUL, 1, 1, 0}},
      {"ends inside the path", head(2, 100).raw("/short.avi").bytes, {KeymapDamageKind::FILE_ENDS, 1, 1, 0}},
      {"ends inside the entry head", {2, 0, 0}, {KeymapDamageKind::FILE_ENDS, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KmpBytes file;
    // Bank 1 promises three entries, so after the good entry 0 the walk goes on to read the tail
    // as entry 1.
    file.bank(0, 0).bank(1, 3).entry(5, "/first.avi");
    file.bytes.insert(file.bytes.end(), c.tail.begin(), c.tail.end());
    const Walked walked = walk(file.bytes);
    EXPECT_EQ(walked.result, 1);
    EXPECT_TRUE(walked.failed);
    EXPECT_EQ(walked.entries, (std::vector<Entry>{{1, 5, "/first.avi"}}));
    EXPECT_EQ(walked.damage.kind, c.damage.kind);
    EXPECT_EQ(walked.damage.bank, c.damage.bank);
    EXPECT_EQ(walked.damage.entry, c.damage.entry);
    // Only a length past the limit is expected here as a number; the other cases expect 0, even
    // "ends inside the path", whose head says 100 with 10 bytes following.
    EXPECT_EQ(walked.damage.pathLength, c.damage.pathLength);
  }
}

TEST(KeymapWalk, FileEndingBeforeABankRecordIsNamed) {
  KmpBytes early;  // ends after bank 3's record
  early.bank(0, 0).bank(1, 0).bank(2, 1).entry(0, "/z.avi").bank(3, 0);
  const Walked walked = walk(early.bytes);
  EXPECT_TRUE(walked.failed);
  EXPECT_EQ(walked.entries, (std::vector<Entry>{{2, 0, "/z.avi"}}));
  EXPECT_EQ(walked.damage.kind, KeymapDamageKind::FILE_ENDS);
  EXPECT_EQ(walked.damage.bank, 4);
  // The file ends where bank 4's record should begin, so no entry was being read and the entry
  // number is -1.
  EXPECT_EQ(walked.damage.entry, -1);
}

}  // namespace
