#include "files/file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_kind.h"

namespace {

// ".NAME.velvamix-tmp.XXXXXX": hidden, and recognisably ours for the clean-up
// of what a crash left behind.
constexpr char TEMPORARY_MARK[] = ".velvamix-tmp.";
constexpr size_t TEMPORARY_MARK_BYTES = sizeof TEMPORARY_MARK - 1;
constexpr size_t TEMPORARY_RANDOM_BYTES = 6;  // mkostemp's XXXXXX
constexpr size_t NAME_MAX_BYTES = 255;

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

File::~File() { close(); }

File::File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

File File::openRead(const std::string& path) {
  std::string unused;
  return openRead(path, unused);
}

File File::openRead(const std::string& path, std::string& reason) {
  platform::FileKind kind = platform::FileKind::NONE;
  const int fd = platform::openRegularFileForReading(path, &kind);
  if (fd >= 0) return File(fd);
  reason = platform::isNonRegularFile(kind) ? platform::notRegularFileReason(kind) : "cannot be read";
  return File();
}

File File::createNew(const std::string& path) {
  if (path.empty()) return File();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  return File(fd);
}

File File::createTemporaryBeside(const std::string& path, std::string& tempPath) {
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  // A long name is cut so that the temporary one stays within the limit.
  const size_t room = NAME_MAX_BYTES - 1 - TEMPORARY_MARK_BYTES - TEMPORARY_RANDOM_BYTES;
  std::string pattern = prefix + "." + name.substr(0, room) + TEMPORARY_MARK + std::string(TEMPORARY_RANDOM_BYTES, 'X');
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) return File();
  // mkostemp makes the file private; give it the permissions of the file it
  // will replace, or those an ordinary new file gets.
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    ::fchmod(fd, existing.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  tempPath.assign(buffer.data());
  return File(fd);
}

File File::openInPlaceForWriting(const std::string& path, int& failure) {
  failure = 0;
  // Non-blocking: a pipe without a reader fails (ENXIO) instead of waiting
  // for one for ever. Never created, never truncated.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    failure = errno;
    return File();
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
    failure = EINVAL;
    ::close(fd);
    return File();
  }
  // From here on a slow reader slows the writer down, as a pipe should.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    failure = errno;
    ::close(fd);
    return File();
  }
  return File(fd);
}

File File::duplicate(int descriptor) { return File(::fcntl(descriptor, F_DUPFD_CLOEXEC, 0)); }

size_t File::read(void* out, size_t count) {
  if (fd_ < 0) return 0;
  auto* bytes = static_cast<char*>(out);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd_, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

bool File::writeAll(const void* data, size_t count) {
  if (fd_ < 0) return false;
  const auto* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool File::sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

bool File::close() {
  if (fd_ < 0) return true;
  const int result = ::close(fd_);
  fd_ = -1;
  return result == 0;
}

bool fileExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

PathKind pathKind(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return PathKind::NOTHING;
  if (S_ISREG(info.st_mode)) return PathKind::REGULAR;
  return S_ISDIR(info.st_mode) ? PathKind::FOLDER : PathKind::OTHER;
}

bool isTemporaryName(const std::string& name) {
  if (name.size() < 1 + TEMPORARY_MARK_BYTES + TEMPORARY_RANDOM_BYTES || name[0] != '.') return false;
  const size_t mark = name.size() - TEMPORARY_RANDOM_BYTES - TEMPORARY_MARK_BYTES;
  if (name.compare(mark, TEMPORARY_MARK_BYTES, TEMPORARY_MARK) != 0) return false;
  for (size_t i = name.size() - TEMPORARY_RANDOM_BYTES; i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

std::string resolvedPath(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : path;
}

bool removeFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool replaceFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

MoveOutcome moveFileIfAbsent(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return MoveOutcome::MOVED;
  if (errno == EEXIST) return MoveOutcome::EXISTS;
  if (errno != EINVAL && errno != ENOSYS) return MoveOutcome::FAILED;
  // A file system without the no-replace rename: a new hard link fails on
  // an existing name too.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return MoveOutcome::MOVED;
  }
  if (errno == EEXIST) return MoveOutcome::EXISTS;
  if (errno != EPERM && errno != EOPNOTSUPP) return MoveOutcome::FAILED;
  // Nor hard links (FAT, some network and FUSE file systems): look first,
  // which leaves only a moment in which another program could come between.
  if (fileExists(to)) return MoveOutcome::EXISTS;
  return ::rename(from.c_str(), to.c_str()) == 0 ? MoveOutcome::MOVED : MoveOutcome::FAILED;
}

bool syncFolderOf(const std::string& path) {
  const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

