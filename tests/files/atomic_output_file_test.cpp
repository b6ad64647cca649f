// Writing a file as new: it lands only where nothing is, and a taken name
// (a file, a link, even one to nothing) is left exactly as it was.
#include "files/atomic_output_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class AtomicOutputFileAsNew : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("velvamix-as-new-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Commits "new" as new at name; whether it was written, and existed.
  bool write(const std::string& name, bool& existed, std::string& error) {
    AtomicOutputFile out;
    return out.create((dir / name).string(), error) && out.writeAll("new", 3, error) &&
           out.commitAsNew(existed, error);
  }

  fs::path dir;
};

TEST_F(AtomicOutputFileAsNew, LandsOnAFreeName) {
  bool existed = true;
  std::string error;
  ASSERT_TRUE(write("a.take", existed, error)) << error;
  EXPECT_FALSE(existed);
  EXPECT_EQ(contents(dir / "a.take"), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1) << "no temporary file left";
}

TEST_F(AtomicOutputFileAsNew, LeavesATakenNameAsItWas) {
  std::ofstream(dir / "file.take") << "old";
  fs::create_symlink("file.take", dir / "link.take");
  fs::create_symlink("nothing.take", dir / "dangling.take");
  for (const char* name : {"file.take", "link.take", "dangling.take"}) {
    SCOPED_TRACE(name);
    bool existed = false;
    std::string error;
    EXPECT_FALSE(write(name, existed, error));
    EXPECT_TRUE(existed);
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(contents(dir / "file.take"), "old");
  EXPECT_TRUE(fs::is_symlink(dir / "link.take"));
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.take"));
  EXPECT_FALSE(fs::exists(dir / "nothing.take"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 3) << "no temporary file left";
}

}  // namespace
