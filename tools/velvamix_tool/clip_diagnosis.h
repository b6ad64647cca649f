#pragma once
#include <string>

class FileCommands;

// Why the acceptance test refused a clip, in the order its tests run.
enum class ClipRejection { NONE, CANNOT_OPEN, NO_FRAME_0, BIT_COUNT, WIDTH, HEIGHT };

struct ClipVerdict {
  bool accepted = false;
  ClipRejection reason = ClipRejection::NONE;
  std::string detail;  // e.g. "16, needs 24"; empty when there is nothing to add
};

// The verdict is the instrument's own acceptance test
// (FileCommands::validateClip); for a refused clip the frame is looked at
// once more only to name the test that failed.
ClipVerdict judgeClip(FileCommands& files, const std::string& path);

// "cannot open", "no frame 0", "bit count", "width", "height".
const char* rejectionName(ClipRejection reason);
// "REASON" or "REASON (detail)".
std::string describeRejection(const ClipVerdict& verdict);
