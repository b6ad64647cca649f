// What a path names, and opening only regular files without ever waiting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "pipe_watchdog.h"
#include "platform/file_kind.h"

namespace {

// Builds a temporary folder for each test with one entry of each kind that can be made there, and
// removes it afterwards.
class FileKindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "velvamix-kind-XXXXXX").string();
    // mkdtemp replaces the X characters in the string itself, so the name is usable only after the
    // call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    std::ofstream(path("file")) << "bytes";
    std::filesystem::create_directory(path("folder"));
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(path("pipe"), path("link-to-pipe"));
    socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = path("socket");
    // The strict comparison leaves room for the terminating zero. copy does not write one; it
    // comes from the zeroed address.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    // Binding is what creates the socket's entry in the folder, so no listen call is needed.
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  void TearDown() override {
    ::close(socketFd);
    std::filesystem::remove_all(dir);
  }
  std::string path(const std::string& name) const { return dir + "/" + name; }

  std::string dir;
  int socketFd = -1;
};

TEST_F(FileKindTest, EachKindIsNamedAndOnlyARegularFileOpens) {
  using platform::FileKind;
  struct Case {
    std::string path;
    FileKind kind;
    const char* reason;  // nullptr: none, the path is not refused for its kind
  } cases[] = {
      {path("file"), FileKind::REGULAR, nullptr},
      {path("missing"), FileKind::NONE, nullptr},
      {path("folder"), FileKind::FOLDER, "not a regular file: a folder"},
      {path("pipe"), FileKind::NAMED_PIPE, "not a regular file: a named pipe"},
      {path("link-to-pipe"), FileKind::NAMED_PIPE, "not a regular file: a named pipe"},
      {"/dev/null", FileKind::CHARACTER_DEVICE, "not a regular file: a character device"},
      {path("socket"), FileKind::SOCKET, "not a regular file: a socket"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(platform::fileKindOf(c.path), c.kind);
    // This is false for a missing path too, so false alone does not mean that there is a file to
    // open.
    EXPECT_EQ(platform::isNonRegularFile(c.kind), c.reason != nullptr);
    if (c.reason) {
      EXPECT_EQ(platform::notRegularFileReason(c.kind), c.reason);
    }
    // OTHER is none of the expected kinds, so a match below shows that the call stored the kind
    // itself.
    FileKind opened = FileKind::OTHER;
    int fd = -1;
    // A plain open of a pipe for reading waits until a writer appears, so the call runs under a
    // watchdog that is told the pipe's path.
    ASSERT_TRUE(finishesPromptly([&] { fd = platform::openRegularFileForReading(c.path, &opened); },
                                 {path("pipe")}));
    EXPECT_EQ(opened, c.kind);
    EXPECT_EQ(fd >= 0, c.kind == FileKind::REGULAR);
    if (fd >= 0) {
      char bytes[8] = {};
      EXPECT_EQ(::read(fd, bytes, sizeof bytes), 5);  // reads as any file, flags cleared
      EXPECT_EQ(::fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
      ::close(fd);
    }
  }
}

}  // namespace
