#pragma once
#include <string>
#include <string_view>
#include <vector>

// The names that stand for videos: the clip dialog's "Video files" entry and
// the files a dropped folder stands for.

// Without dots, in lower case: avi, mp4, m4v, mov, mkv, webm, mpg, mpeg, ogv,
// wmv, flv, gif.
const std::vector<std::string_view>& videoFileExtensions();
// Whether the name ends in one of them, in any case.
bool isVideoFileName(const std::string& path);
// The video files directly in folder (not in its subfolders), as full paths
// in byte order of their names.
std::vector<std::string> videoFilesInFolder(const std::string& folder);
