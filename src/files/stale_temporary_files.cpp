/*
 * Sweeps one folder for old temporary files. Names are examined and removed relative to the one
 * open descriptor, so renaming the folder meanwhile does not redirect the work.
 */
#include "files/stale_temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "files/file.h"

namespace {

struct ClosesListing {
  void operator()(DIR* listing) const { ::closedir(listing); }
};

}  // namespace

int removeStaleTemporaryFiles(const std::string& folder, std::time_t maxAgeSeconds) {
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return 0;
  // The listing owns the descriptor from here.
  std::unique_ptr<DIR, ClosesListing> listing(::fdopendir(folderFd));
  // When fdopendir() fails the descriptor is still ours to close; otherwise closedir() closes it.
  if (!listing) {
    ::close(folderFd);
    return 0;
  }
  const std::time_t now = std::time(nullptr);
  int removed = 0;
  while (const dirent* entry = ::readdir(listing.get())) {
    if (!isTemporaryName(entry->d_name)) continue;
    struct stat info {};
    // Only plain files of ours; never what a link points to.
    if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
    // A file exactly at the limit stays, as does one dated in the future, whose age is negative.
    if (now - info.st_mtim.tv_sec <= maxAgeSeconds) continue;
    if (::unlinkat(folderFd, entry->d_name, 0) == 0) ++removed;
  }
  return removed;
}
