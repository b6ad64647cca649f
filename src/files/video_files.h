#pragma once
#include <string>
#include <string_view>
#include <vector>

// The names that stand for videos and still pictures: the clip dialog's
// first entry and the files a dropped folder stands for.

// Without dots, in lower case: avi, mp4, m4v, mov, 3gp, mkv, webm, mpg, mpeg,
// vob, ts, mts, m2ts, ogv, wmv, flv, h264, 264, hevc, gif.
const std::vector<std::string_view>& videoFileExtensions();
// The name's extension without its dot, in lower case; empty without one.
std::string lowerCaseExtension(const std::string& path);
// Whether the name ends in one of them, in any case.
bool isVideoFileName(const std::string& path);
// The still pictures a clip is prepared from, the same way: png, apng, jpg,
// jpeg, webp, bmp (a GIF counts as a video).
const std::vector<std::string_view>& pictureFileExtensions();
bool isPictureFileName(const std::string& path);
// The video files and still pictures directly in folder (not in its
// subfolders), as full paths in byte order of their names.
std::vector<std::string> videoFilesInFolder(const std::string& folder);
