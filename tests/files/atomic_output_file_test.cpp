// Writing a file as new: it lands only where nothing is, and a taken name
// (a file, a link, even one to nothing) is left exactly as it was. A device
// or a pipe is written into and never replaced; the temporary files are ours
// by name and known to the signal handlers.
#include "files/atomic_output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../device_node.h"
#include "../pipe_reader.h"
#include "platform/temporary_file_registry.h"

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

TEST_F(AtomicOutputFileAsNew, APipeOfThatNameIsTakenAndGetsNothing) {
  ASSERT_EQ(::mkfifo((dir / "pipe.take").c_str(), 0644), 0);
  AtomicOutputFile out;
  bool existed = false;
  std::string error;
  // No reader is needed: nothing is ever written into it.
  ASSERT_TRUE(out.create((dir / "pipe.take").string(), error, AtomicOutputFile::Special::LEAVE_ALONE)) << error;
  ASSERT_TRUE(out.writeAll("new", 3, error));
  EXPECT_FALSE(out.commitAsNew(existed, error));
  EXPECT_TRUE(existed);
  EXPECT_TRUE(fs::is_fifo(dir / "pipe.take"));
}

using AtomicOutputFileInPlace = AtomicOutputFileAsNew;

bool writeWhole(const std::string& destination, const std::string& bytes, std::string& error,
                AtomicOutputFile::Special special = AtomicOutputFile::Special::WRITE_INTO) {
  AtomicOutputFile out;
  return out.create(destination, error, special) && out.writeAll(bytes.data(), bytes.size(), error) &&
         out.commit(error);
}

TEST_F(AtomicOutputFileInPlace, ADeviceIsWrittenIntoAndStaysADevice) {
  const std::string null = (dir / "null").string(), full = (dir / "full").string();
  if (!copyDeviceNode("/dev/null", null) || !copyDeviceNode("/dev/full", full)) GTEST_SKIP() << NO_DEVICE_NODES;
  std::string error;
  ASSERT_TRUE(writeWhole(null, std::string(100000, 'x'), error)) << error;
  EXPECT_TRUE(isCharacterDevice(null));
  // A device that takes nothing fails the write, as a full disk does.
  EXPECT_FALSE(writeWhole(full, "x", error));
  EXPECT_NE(error.find("writing failed"), std::string::npos) << error;
  EXPECT_TRUE(isCharacterDevice(full));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 2) << "no temporary file";
}

TEST_F(AtomicOutputFileInPlace, APipeWithAReaderGetsTheBytesAndStaysAPipe) {
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  fs::create_symlink("pipe", dir / "link");
  // More than a pipe holds, so the writer has to wait for the reader.
  std::string bytes(300000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  for (const char* name : {"pipe", "link"}) {
    SCOPED_TRACE(name);
    PipeReader reader((dir / "pipe").string());
    ASSERT_TRUE(reader.opened());
    std::string error;
    ASSERT_TRUE(writeWhole((dir / name).string(), bytes, error)) << error;
    EXPECT_TRUE(reader.bytes() == bytes);
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 2) << "no temporary file";
  }
}

TEST_F(AtomicOutputFileInPlace, APipeWithoutAReaderFailsAtOnce) {
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  const auto start = std::chrono::steady_clock::now();
  std::string error;
  EXPECT_FALSE(writeWhole((dir / "pipe").string(), "x", error));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_NE(error.find("no reader"), std::string::npos) << error;
  // Left alone, the pipe is not put over either, reader or not.
  EXPECT_FALSE(writeWhole((dir / "pipe").string(), "x", error, AtomicOutputFile::Special::LEAVE_ALONE));
  EXPECT_NE(error.find("device or a pipe"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1) << "no temporary file";
}

// What the signal handlers do: every temporary file under way goes, what was
// put in place stays.
TEST_F(AtomicOutputFileInPlace, TemporaryFilesAreOursAndTheHandlersRemoveThemOnly) {
  std::string error;
  AtomicOutputFile done;
  ASSERT_TRUE(done.create((dir / "done.kmp").string(), error) && done.writeAll("done", 4, error) && done.commit(error));
  const std::string longName(250, 'n');
  AtomicOutputFile half, longOne;
  ASSERT_TRUE(half.create((dir / "half.kmp").string(), error)) << error;
  ASSERT_TRUE(longOne.create((dir / longName).string(), error)) << error;
  for (const AtomicOutputFile* out : {&half, &longOne}) {
    const fs::path temporary = out->temporaryPath();
    EXPECT_EQ(temporary.parent_path(), dir);
    EXPECT_TRUE(isTemporaryName(temporary.filename().string())) << temporary;
    EXPECT_TRUE(fs::exists(temporary));
  }
  platform::removeRegisteredTemporaryFiles();
  EXPECT_FALSE(fs::exists(half.temporaryPath()));
  EXPECT_FALSE(fs::exists(longOne.temporaryPath()));
  EXPECT_EQ(contents(dir / "done.kmp"), "done");
  EXPECT_FALSE(isTemporaryName("done.kmp"));
  EXPECT_FALSE(isTemporaryName(".done.kmp.Ab12Cd"));
}

}  // namespace
