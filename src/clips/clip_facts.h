#pragma once
#include <cstdint>
#include <string>

class ClipPlayer;
struct ClipFrame;

// What the editor tells about a clip: the name the user knows it by, its
// length, frame rate and picture size.
struct ClipFacts {
  bool known = false;    // the clip opened and its frame 0 decoded
  std::string userPath;  // the video a prepared copy came from, else the clip itself
  uint32_t frames = 0;
  uint32_t rate = 0;     // frames per second = rate / scale
  uint32_t scale = 0;
  int32_t width = 0;
  int32_t height = 0;    // as the frame is shown (never negative)
};

// Opens the clip with a player of its own (file I/O: not in the frame tick).
// A path that is no regular file is not opened; userPath is then the path.
ClipFacts readClipFacts(const std::string& path);

// The facts of a clip already open in player, whose frame 0 is frame (null
// when it did not decode), path being the clip's own path.
ClipFacts clipFactsOf(const std::string& path, const ClipPlayer& player, const ClipFrame* frame);

// The path the user knows the clip by: the source a prepared copy records,
// else the clip's own path. Opens the clip's header only.
std::string userClipPath(const std::string& path);

// The last part of a path ("/a/b/take.mp4" -> "take.mp4").
std::string clipFileName(const std::string& path);
