/*
 * Tells videos and pictures by extension alone, without opening the files, and lists those in a
 * folder. The known extensions are lower case and without a dot, the form lowerCaseExtension()
 * gives; a new one must be written the same way to match.
 */
#include "files/video_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "files/path_names.h"

const std::vector<std::string_view>& videoFileExtensions() {
  // Camcorders write .mts/.m2ts, DVDs .vob, older phones .3gp.
  static const std::vector<std::string_view> extensions{"avi", "mp4",  "m4v", "mov", "3gp",  "mkv", "webm",
                                                        "mpg", "mpeg", "vob", "ts",  "mts",  "m2ts", "ogv",
                                                        "wmv", "flv",  "h264", "264", "hevc", "gif"};
  return extensions;
}

const std::vector<std::string_view>& pictureFileExtensions() {
  static const std::vector<std::string_view> extensions{"png", "apng", "jpg", "jpeg", "webp", "bmp"};
  return extensions;
}

std::string lowerCaseExtension(const std::string& path) {
  std::string extension = extensionPart(path);
  // The dot goes first, then the case: "Clip.MP4" gives ".MP4", "MP4" and at last "mp4".
  if (!extension.empty()) extension.erase(0, 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

namespace {
bool hasExtensionIn(const std::string& path, const std::vector<std::string_view>& known) {
  const std::string extension = lowerCaseExtension(path);
  return !extension.empty() && std::find(known.begin(), known.end(), extension) != known.end();
}
}  // namespace

bool isVideoFileName(const std::string& path) { return hasExtensionIn(path, videoFileExtensions()); }

bool isPictureFileName(const std::string& path) { return hasExtensionIn(path, pictureFileExtensions()); }

std::vector<std::string> videoFilesInFolder(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code nothing is thrown here: a folder that cannot be opened gives an empty
  // list, and a failing step ends the loop with the names found so far.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    // Links are followed, so a link to a video counts. The separate typeError keeps one unreadable
    // entry from ending the loop.
    if (it->is_regular_file(typeError) && (isVideoFileName(name) || isPictureFileName(name))) names.push_back(name);
  }
  // Folder order is unspecified. The sort goes by bytes, so "B.mp4" comes before "a.mp4".
  std::sort(names.begin(), names.end());
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(joinPath(folder, name));
  return paths;
}
