/*
 * Runs an archive of takes against a scratch folder on the real file system and checks what ends
 * up on disk and in its list. A test prepares the folder, builds the archive, hands it takes with
 * keep(), and calls waitIdle() before it looks at anything, because reading and writing may still
 * be going on until then. The listed summaries are then compared with the files, read back through
 * readTakeFile(). The cases cover names already in use, leftovers of earlier writes, takes
 * arriving during a write, a folder that cannot be made, and files that are not takes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "perform/dik_codes.h"
#include "takes/take_archive.h"
#include "takes/take_file.h"

namespace {

namespace fs = std::filesystem;

// The key goes down at 0 and up at lengthMs, so the events span the whole take. Tests give their
// takes different lengths and tell them apart by that number alone.
std::shared_ptr<const Take> smallTake(const std::string& keymap, int32_t lengthMs) {
  auto take = std::make_shared<Take>();
  take->keymapName = keymap;
  take->lengthMs = lengthMs;
  take->events = {{0, true, DIK_Q}, {lengthMs, false, DIK_Q}};
  return take;
}

class TakeArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = (fs::temp_directory_path() / "velvamix-archive-XXXXXX").string();
    // mkdtemp() makes the folder and writes the chosen name over the X's in place, so root holds
    // the real path only after this call. A failure here is fatal and the test body does not run.
    ASSERT_NE(mkdtemp(root.data()), nullptr);
    // Only root exists at this point. A test that wants files in the folder has to create it
    // first.
    folder = root + "/velvamix/takes";
  }
  // An archive is a local of the test body, so it is already destroyed when its folder is removed
  // here.
  void TearDown() override { fs::remove_all(root); }

  std::string root;
  std::string folder;
};

TEST_F(TakeArchiveTest, KeptTakesAreWrittenNewestFirstAndNothingIsWrittenOver) {
  // Files already bearing the names the next takes would get.
  fs::create_directories(folder);
  const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  // Names carry the time in whole seconds. Taking now, now + 1 and now + 2 keeps the name occupied
  // even if the clock moves on before the takes are kept.
  for (int64_t s = now; s < now + 3; ++s) std::ofstream(folder + "/" + takeFileName(s, "set.kmp")) << "not mine\n";

  int changes = 0;
  // The callback holds a reference to changes, which is declared first and so outlives the
  // archive.
  TakeArchive archive(folder, [&changes] { ++changes; });
  archive.waitIdle();
  EXPECT_TRUE(archive.list().empty()) << "files that are no takes are not listed";
  archive.keep(smallTake("set.kmp", 1500));
  archive.keep(smallTake("set.kmp", 2500));
  archive.waitIdle();
  const std::vector<TakeSummary> list = archive.list();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].lengthMs, 2500) << "newest first";
  EXPECT_NE(list[0].path, list[1].path);
  for (const TakeSummary& summary : list) {
    EXPECT_TRUE(summary.saved) << summary.error;
    Take back;
    std::string error;
    ASSERT_TRUE(readTakeFile(summary.path, back, error)) << summary.path << ": " << error;
    // summary.take is the take held in memory, so this compares memory with disk in full, not just
    // by length.
    EXPECT_EQ(back, *summary.take);
  }
  for (int64_t s = now; s < now + 3; ++s) {
    std::ifstream old(folder + "/" + takeFileName(s, "set.kmp"));
    std::string line;
    std::getline(old, line);
    EXPECT_EQ(line, "not mine");
  }
  // Only a lower bound for two kept takes: the exact number of notifications is not part of what
  // is promised here.
  EXPECT_GE(changes, 2);
}

// A temporary take of ours that a crash left goes at the next write once it
// is a day old; a young one may be another Velvamix's, under way.
TEST_F(TakeArchiveTest, WritingATakeRemovesOldLeftovers) {
  fs::create_directories(folder);
  const std::string old = folder + "/.x.take.velvamix-tmp.Ab12Cd", young = folder + "/.y.take.velvamix-tmp.Ab12Cd";
  std::ofstream(old) << "half a take";
  std::ofstream(young) << "half a take";
  const auto now = fs::file_time_type::clock::now();
  // 48 hours is past the one-day limit and 1 hour is well inside it, so the two files differ only
  // in age.
  fs::last_write_time(old, now - std::chrono::hours(48));
  fs::last_write_time(young, now - std::chrono::hours(1));
  TakeArchive archive(folder, [] {});
  archive.waitIdle();
  EXPECT_TRUE(fs::exists(old)) << "only a write cleans up";
  archive.keep(smallTake("set.kmp", 1500));
  archive.waitIdle();
  EXPECT_FALSE(fs::exists(old));
  EXPECT_TRUE(fs::exists(young));
}

TEST_F(TakeArchiveTest, TakesKeptWhileOthersAreWrittenEachGetAFileOfTheirOwn) {
  // Names already taken on disk make the writer renumber while more takes
  // arrive: each take must end under its own name, none over another.
  fs::create_directories(folder);
  const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  for (int64_t s = now; s < now + 3; ++s) std::ofstream(folder + "/" + takeFileName(s, "set.kmp")) << "not mine\n";
  TakeArchive archive(folder, nullptr);
  archive.waitIdle();
  // A long take first, so that the others arrive while it is being written.
  auto longTake = std::make_shared<Take>();
  longTake->keymapName = "set.kmp";
  // Odd milliseconds press W and even ones release it: 1 down, 2 up, and so on to 200000 up, which
  // leaves the key released at the end.
  for (int32_t ms = 1; ms <= 200000; ++ms) longTake->events.push_back({ms, ms % 2 == 1, DIK_W});
  longTake->lengthMs = 200000;
  archive.keep(longTake);
  constexpr int KEPT = 12;
  // Counting from 1 leaves room for the long take: 11 short ones make 12 in all. Their lengths run
  // from 1001 to 1011, so none equals another or the long take's 200000.
  for (int i = 1; i < KEPT; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    archive.keep(smallTake("set.kmp", 1000 + i));
  }
  archive.waitIdle();

  const std::vector<TakeSummary> list = archive.list();
  ASSERT_EQ(list.size(), static_cast<size_t>(KEPT));
  std::set<std::string> paths;
  std::set<int32_t> lengths;
  for (const TakeSummary& summary : list) {
    EXPECT_TRUE(paths.insert(summary.path).second) << "two takes listed as " << summary.path;
    Take back;
    std::string error;
    ASSERT_TRUE(readTakeFile(summary.path, back, error)) << summary.path << ": " << error;
    // Had two takes swapped names or shared one, the length in the file would differ from the
    // length listed for that path.
    EXPECT_EQ(back.lengthMs, summary.lengthMs) << summary.path << " holds another take";
    lengths.insert(back.lengthMs);
  }
  EXPECT_EQ(lengths.size(), static_cast<size_t>(KEPT)) << "every take is on disk";
  for (int64_t s = now; s < now + 3; ++s) {
    std::ifstream old(folder + "/" + takeFileName(s, "set.kmp"));
    std::string line;
    std::getline(old, line);
    EXPECT_EQ(line, "not mine");
  }
}

TEST_F(TakeArchiveTest, ATakeThatCannotBeWrittenStaysAndIsWrittenLater) {
  // The folder's place is taken by a file.
  fs::create_directories(root + "/velvamix");
  // A plain file at the folder's path makes creating the folder fail for root as well, which
  // permission bits would not.
  std::ofstream(folder) << "in the way\n";
  TakeArchive archive(folder, nullptr);
  // The keymap name is empty, and the file name then ends in "_untitled.take".
  archive.keep(smallTake("", 800));
  archive.waitIdle();
  std::vector<TakeSummary> list = archive.list();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_FALSE(list[0].saved);
  EXPECT_FALSE(list[0].error.empty());
  EXPECT_NE(list[0].path.find("_untitled.take"), std::string::npos) << list[0].path;
  std::shared_ptr<const Take> take;
  std::string error;
  // No file can exist under this path yet, so load() has to answer from the take still held in
  // memory.
  ASSERT_TRUE(archive.load(list[0].path, take, error)) << "still there to play and render";
  EXPECT_EQ(take->lengthMs, 800);

  // With the obstacle gone, rescan() is what sets off the second attempt. No new take is kept in
  // between.
  fs::remove(folder);
  archive.rescan();
  archive.waitIdle();
  list = archive.list();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(list[0].saved) << list[0].error;
  EXPECT_TRUE(fs::is_regular_file(list[0].path));
}

TEST_F(TakeArchiveTest, TheFolderIsReadForItsTakes) {
  fs::create_directories(folder);
  std::ofstream(folder + "/2024-01-02_03-04-05_old.take") << "velvamix-take 1\nkeymap old.kmp\nlength 4200\n0 down Q\n";
  std::ofstream(folder + "/2025-06-07_08-09-10_hand.take") << "velvamix-take 1\n0 down Q\n61000 up Q\n";
  std::ofstream(folder + "/notes.txt") << "velvamix-take 1\n";
  // It has the right ending but fails at its first line, so it is left out of the list, while
  // load() below still reports why.
  std::ofstream(folder + "/2025-06-07_08-09-11_broken.take") << "VLXKEY_v01";
  TakeArchive archive(folder, nullptr);
  archive.waitIdle();
  const std::vector<TakeSummary> list = archive.list();
  ASSERT_EQ(list.size(), 2u);
  // The time comes from the file name: "2025-06-07_08-09-10" is shown as "2025-06-07 08:09:10",
  // and the later file is listed first.
  EXPECT_EQ(list[0].when, "2025-06-07 08:09:10");
  EXPECT_EQ(list[0].lengthMs, 61000) << "no length line: read from the events";
  EXPECT_EQ(list[1].keymapName, "old.kmp");
  EXPECT_EQ(list[1].lengthMs, 4200);
  // 61000 ms is one minute and 1.0 seconds.
  EXPECT_EQ(takeLengthText(61000), "1:01.0");
  std::shared_ptr<const Take> take;
  std::string error;
  ASSERT_TRUE(archive.load(list[0].path, take, error)) << error;
  EXPECT_EQ(take->events.size(), 2u);
  EXPECT_FALSE(archive.load(folder + "/2025-06-07_08-09-11_broken.take", take, error));
  EXPECT_NE(error.find("line 1"), std::string::npos) << error;
}

}  // namespace
