#pragma once
// A private copy of a character device (/dev/null, /dev/full) in a test's own
// folder, so that a fault that replaces a device never reaches the system's.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>

// false where devices cannot be made (not root) or not opened (a file
// system mounted nodev): the test then has nothing to write into.
inline bool copyDeviceNode(const std::string& device, const std::string& path) {
  struct stat info {};
  if (::stat(device.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return false;
  if (::mknod(path.c_str(), S_IFCHR | 0666, info.st_rdev) != 0) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    ::unlink(path.c_str());
    return false;
  }
  ::close(fd);
  return true;
}

inline bool isCharacterDevice(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

constexpr char NO_DEVICE_NODES[] = "device nodes cannot be made here (needs root, and a file system without nodev)";
