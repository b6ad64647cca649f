/*
 * Turns a source video into a clip file whose name is computed from the source and the settings,
 * so the name alone decides whether an earlier copy can be reused. prepareClipCopy asks
 * preparedClipPath for that name, returns at once if a regular file has it, and otherwise has the
 * preparer encode into a temporary file that AtomicOutputFile puts in place. Failures come back as
 * a status with a reason, and no state is kept here between calls.
 */
#include "files/clip_preparation.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "files/atomic_output_file.h"
#include "files/data_folders.h"
#include "files/path_names.h"
#include "files/stale_temporary_files.h"
#include "platform/printable_text.h"
#include "platform/file_kind.h"
#include "platform/services.h"

namespace {

// Bumped when the preparation itself changes, so old copies are not reused
// (2: copies record their source).
constexpr int PREPARATION_VERSION = 2;
// Leaves room for "-HASH.avi" under the usual 255-byte name limit.
constexpr size_t MAX_BASE_BYTES = 200;

// Continues from the hash given, so several texts can be chained by passing each result to the
// next call.
uint64_t fnv1a(uint64_t hash, const std::string& text) {
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string baseName(const std::string& path) {
  std::string name = fileNamePart(path);
  const std::string extension = extensionPart(path);
  name.resize(name.size() - extension.size());
  if (name.empty()) name = "clip";
  // With a three-byte letter in bytes 199 to 201, cut goes from 200 back to 199 and the whole
  // letter is dropped.
  if (name.size() > MAX_BASE_BYTES) {
    size_t cut = MAX_BASE_BYTES;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 letter
    name.resize(cut);
  }
  return name;
}

ClipPreparation failed(platform::PrepareStatus status, std::string reason) {
  ClipPreparation result;
  result.status = status;
  result.reason = std::move(reason);
  return result;
}

}  // namespace

std::string defaultPreparedClipsFolder() { return dataFolder("clips", "/tmp"); }

std::string preparedClipPath(const std::string& folder, const std::string& source,
                             const platform::PrepareSettings& settings) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(source, error);
  if (error) return {};
  struct stat info {};
  // stat follows links, so for a linked source the size and time are the target's while the path
  // hashed is the link's own.
  if (::stat(absolute.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  uint64_t hash = 14695981039346656037ull;
  hash = fnv1a(hash, absolute.lexically_normal().string());
  // A zero byte cannot occur in a path, so it marks where the path ends and the size begins;
  // without it different inputs could join into the same text.
  hash = fnv1a(hash, std::string(1, '\0') + std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) +
                         "." + std::to_string(info.st_mtim.tv_nsec));
  hash = fnv1a(hash, std::string(1, '\0') + platform::clipFitName(settings.fit) + ":" +
                         std::to_string(settings.quality) + ":" + std::to_string(PREPARATION_VERSION));
  char digits[9];
  // Folds the 64 bits to 32 by XOR of the two halves; the buffer holds eight digits and the
  // terminating zero.
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>((hash >> 32) ^ hash));
  return joinPath(folder, baseName(source) + "-" + digits + ".avi");
}

ClipPreparation prepareClipCopy(const std::string& source, const std::string& folder,
                                const platform::PrepareSettings& settings, const platform::PrepareProgress& progress) {
  platform::ClipPreparer* preparer = platform::services().clipPreparer;
  if (!preparer) return failed(platform::PrepareStatus::NOT_A_VIDEO, "videos cannot be prepared here");
  if (const platform::FileKind kind = platform::fileKindOf(source); platform::isNonRegularFile(kind))
    return failed(platform::PrepareStatus::NOT_A_VIDEO, platform::notRegularFileReason(kind));
  const std::string copy = preparedClipPath(folder, source, settings);
  if (copy.empty()) return failed(platform::PrepareStatus::NOT_A_VIDEO, "cannot be read");
  std::error_code error;
  if (std::filesystem::is_regular_file(copy, error)) {
    ClipPreparation reused;
    reused.status = platform::PrepareStatus::PREPARED;
    reused.reused = true;
    reused.clipPath = copy;
    return reused;
  }
  // A device or a pipe of that name is no clip, and is not ours to replace.
  if (pathKind(copy) == PathKind::OTHER)
    return failed(platform::PrepareStatus::WRITE_FAILED,
                  printablePath(copy) + ": is a device or a pipe, not a file; left as it is");
  std::filesystem::create_directories(folder, error);
  if (error) return failed(platform::PrepareStatus::WRITE_FAILED, "cannot make the folder " + printablePath(folder));
  removeStaleTemporaryFiles(folder);
  // The folder has to exist by now, as the temporary file is made in it. LEAVE_ALONE matters below
  // because writing in place would leave temporaryPath() empty for the preparer.
  AtomicOutputFile output;
  std::string reason;
  if (!output.create(copy, reason, AtomicOutputFile::Special::LEAVE_ALONE))
    return failed(platform::PrepareStatus::WRITE_FAILED, reason);
  output.closeFile();
  const platform::PrepareResult made = preparer->prepare(source, output.temporaryPath(), settings, progress);
  // Returning before commit lets the destructor of output remove the partial file.
  if (made.status != platform::PrepareStatus::PREPARED) return failed(made.status, made.reason);
  if (!output.commit(reason)) return failed(platform::PrepareStatus::WRITE_FAILED, reason);
  ClipPreparation result;
  result.status = platform::PrepareStatus::PREPARED;
  result.clipPath = copy;
  return result;
}
