/*
 * Sorts what a path names by its stat mode bits, words the result for messages, and opens regular
 * files for reading. The check of the path and the later check of the open descriptor share
 * kindOfMode, so both judge by the same rules.
 */
#include "platform/file_kind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

FileKind kindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::REGULAR;
  if (S_ISDIR(mode)) return FileKind::FOLDER;
  if (S_ISFIFO(mode)) return FileKind::NAMED_PIPE;
  if (S_ISCHR(mode)) return FileKind::CHARACTER_DEVICE;
  if (S_ISBLK(mode)) return FileKind::BLOCK_DEVICE;
  if (S_ISSOCK(mode)) return FileKind::SOCKET;
  return FileKind::OTHER;
}

}  // namespace

FileKind fileKindOf(const std::string& path) {
  struct stat info {};
  // A symbolic link whose target is missing fails stat and gives NONE too.
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return FileKind::NONE;
  return kindOfMode(info.st_mode);
}

const char* fileKindName(FileKind kind) {
  switch (kind) {
    case FileKind::NONE: return "nothing";
    case FileKind::REGULAR: return "a regular file";
    case FileKind::FOLDER: return "a folder";
    case FileKind::NAMED_PIPE: return "a named pipe";
    case FileKind::CHARACTER_DEVICE: return "a character device";
    case FileKind::BLOCK_DEVICE: return "a block device";
    case FileKind::SOCKET: return "a socket";
    // There is no default case, so a compiler that checks enum switches can point out a kind added
    // later.
    case FileKind::OTHER: break;
  }
  return "a special file";
}

Text fileKindText(FileKind kind) {
  switch (kind) {
    case FileKind::FOLDER: return VELVAMIX_TEXT("FileKind", "フォルダ");
    case FileKind::NAMED_PIPE: return VELVAMIX_TEXT("FileKind", "名前付きパイプ");
    case FileKind::CHARACTER_DEVICE: return VELVAMIX_TEXT("FileKind", "キャラクタデバイス");
    case FileKind::BLOCK_DEVICE: return VELVAMIX_TEXT("FileKind", "ブロックデバイス");
    case FileKind::SOCKET: return VELVAMIX_TEXT("FileKind", "ソケット");
    // NONE and REGULAR would end up with the special-file text as well, so rule them out first
    // with isNonRegularFile.
    default: break;
  }
  return VELVAMIX_TEXT("FileKind", "特殊なファイル");
}

bool isNonRegularFile(FileKind kind) { return kind != FileKind::NONE && kind != FileKind::REGULAR; }

std::string notRegularFileReason(FileKind kind) { return std::string("not a regular file: ") + fileKindName(kind); }

int openRegularFileForReading(const std::string& path, FileKind* kind) {
  FileKind found = fileKindOf(path);
  if (kind) *kind = found;
  // Opening a device can act on it (a tape rewinds, a modem line rises), so
  // only what looked like a file is opened at all.
  if (found != FileKind::REGULAR) return -1;
  // O_NONBLOCK keeps the open from hanging if a pipe has replaced the file since the check, and
  // O_NOCTTY keeps a terminal from becoming the controlling one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  // kind keeps the REGULAR of the first look here, for example when read permission is missing.
  if (fd < 0) return -1;
  struct stat info {};
  // fstat asks about the opened file itself, so renaming or replacing the path can no longer
  // change the answer.
  found = ::fstat(fd, &info) == 0 ? kindOfMode(info.st_mode) : FileKind::NONE;
  if (kind) *kind = found;
  if (found != FileKind::REGULAR) {
    ::close(fd);
    return -1;
  }
  // Reads of a regular file never wait anyway; clear the flag so none is
  // ever surprised by EAGAIN.
  if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // The caller owns the descriptor and must close it. It is returned even if the flag could not be
  // cleared.
  return fd;
}

}  // namespace platform
