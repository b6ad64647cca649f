// What a crash or a SIGKILL left: temporary files of ours older than a day
// go, anything else stays.
#include "files/stale_temporary_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::time_t HOUR = 60 * 60;
constexpr std::time_t DAY = 24 * HOUR;

void age(const fs::path& path, std::time_t seconds) {
  const timespec then{std::time(nullptr) - seconds, 0};
  const timespec times[2] = {then, then};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(StaleTemporaryFiles, OnlyOursOlderThanADayAreRemoved) {
  const fs::path dir = fs::temp_directory_path() / ("velvamix-stale-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  struct Case {
    const char* name;
    std::time_t age;
    bool removed;
  } cases[] = {
      {".clip-0123abcd.avi.velvamix-tmp.Ab12Cd", 2 * DAY, true},
      {".2026-12-24 14.00.00 set.take.velvamix-tmp.zZ9yY8", 2 * DAY, true},
      {".clip-0123abcd.avi.velvamix-tmp.Qw34Er", HOUR, false},  // may be under way
      {"clip-0123abcd.avi", 2 * DAY, false},
      {".clip.avi.Ab12Cd", 2 * DAY, false},                   // another program's
      {".clip.avi.velvamix-tmp.Ab12", 2 * DAY, false},        // not our pattern
      {"clip.avi.velvamix-tmp.Ab12Cd", 2 * DAY, false},       // not hidden
  };
  for (const Case& c : cases) {
    std::ofstream(dir / c.name) << "x";
    age(dir / c.name, c.age);
  }
  // Named like ours, but a folder and a link (whose target stays).
  fs::create_directory(dir / ".folder.velvamix-tmp.Ab12Cd");
  age(dir / ".folder.velvamix-tmp.Ab12Cd", 2 * DAY);
  fs::create_symlink("clip-0123abcd.avi", dir / ".link.velvamix-tmp.Ab12Cd");
  age(dir / ".link.velvamix-tmp.Ab12Cd", 2 * DAY);

  EXPECT_EQ(removeStaleTemporaryFiles(dir.string()), 2);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_directory(dir / ".folder.velvamix-tmp.Ab12Cd"));
  EXPECT_TRUE(fs::is_symlink(dir / ".link.velvamix-tmp.Ab12Cd"));
  EXPECT_EQ(removeStaleTemporaryFiles((dir / "missing").string()), 0);
  fs::remove_all(dir);
}

}  // namespace
