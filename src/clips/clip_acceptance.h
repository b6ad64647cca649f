#pragma once
#include <cstdint>
#include <string>

#include "platform/file_kind.h"

// The outcome of the clip acceptance test: accepted, or the first of its
// tests that failed, in the order they run.
enum class ClipVerdict { ACCEPTED, NOT_REGULAR_FILE, CANNOT_OPEN, NO_FRAME, BIT_COUNT, WIDTH, HEIGHT };

struct ClipAcceptance {
  ClipVerdict verdict = ClipVerdict::CANNOT_OPEN;
  // What the path names, for NOT_REGULAR_FILE (a named pipe, a folder, ...).
  platform::FileKind fileKind = platform::FileKind::NONE;
  // Frame 0's header as decoded; all 0 when the clip failed before frame 0
  // (CANNOT_OPEN, NO_FRAME).
  uint16_t bitCount = 0;
  int32_t width = 0;
  int32_t height = 0;
  // The stream codes pictures from others (platform::StreamInfo::interFrame):
  // a prepared copy of an accepted clip gives a faster key.
  bool interFrame = false;

  bool accepted() const { return verdict == ClipVerdict::ACCEPTED; }
};

// The test every clip the user adds must pass: the path names a regular
// file (or nothing the file system knows, for clips of other backends), it
// opens, its frame 0 decodes, and that frame has 24 bits per pixel, width
// 320 and height 240 (positive: bottom row first), tested in this order,
// each for exact equality. Opens a player of its own and uses no other state.
ClipAcceptance testClipAcceptance(const std::string& path);

// "accepted", "not a regular file", "cannot open", "no frame 0", "bit count",
// "width", "height".
const char* clipVerdictName(ClipVerdict verdict);
