/*
 * Turns a yes-or-no acceptance test into a verdict with a reason. judgeClip asks FileCommands
 * first and opens the clip again through diagnose only when it was refused; rejectionName and
 * describeRejection then put the verdict into words.
 */
#include "clip_diagnosis.h"

#include <memory>

#include "clips/clip_player.h"
#include "files/file_commands.h"

namespace {

// Names the first of the acceptance test's checks that the clip fails.
ClipVerdict diagnose(const std::string& path) {
  ClipVerdict verdict;
  auto player = std::make_unique<ClipPlayer>();
  if (!player->open(path)) {
    verdict.reason = ClipRejection::CANNOT_OPEN;
    return verdict;
  }
  ClipFrame frame;
  // A frame without a header counts as missing too, since the header is dereferenced just below.
  if (!player->frameAt(0, frame) || !frame.header) {
    verdict.reason = ClipRejection::NO_FRAME_0;
    return verdict;
  }
  const platform::BitmapInfoHeader& header = *frame.header;
  // The first mismatch wins: a 16-bit clip of 640x480 is reported as "16, needs 24" and its size
  // goes unmentioned.
  if (header.biBitCount != 24) {
    verdict.reason = ClipRejection::BIT_COUNT;
    verdict.detail = std::to_string(header.biBitCount) + ", needs 24";
  } else if (header.biWidth != 320) {
    verdict.reason = ClipRejection::WIDTH;
    verdict.detail = std::to_string(header.biWidth) + ", needs 320";
  } else if (header.biHeight != 240) {
    verdict.reason = ClipRejection::HEIGHT;
    // A negative biHeight marks a top-down bitmap, so -240 is the right size in the wrong row
    // order and gets its own wording.
    verdict.detail = header.biHeight == -240 ? "stored top row first, needs bottom row first"
                                             : std::to_string(header.biHeight) + ", needs 240";
  }
  return verdict;
}

}  // namespace

ClipVerdict judgeClip(FileCommands& files, const std::string& path) {
  ClipVerdict verdict;
  if (files.validateClip(path)) {
    verdict.accepted = true;
    return verdict;
  }
  verdict = diagnose(path);
  verdict.accepted = false;
  // Keeps a refused clip from carrying NONE, which would be printed as the reason "none".
  if (verdict.reason == ClipRejection::NONE) verdict.reason = ClipRejection::NO_FRAME_0;  // refused on a second look
  return verdict;
}

const char* rejectionName(ClipRejection reason) {
  switch (reason) {
    case ClipRejection::NONE: return "none";
    case ClipRejection::CANNOT_OPEN: return "cannot open";
    case ClipRejection::NO_FRAME_0: return "no frame 0";
    case ClipRejection::BIT_COUNT: return "bit count";
    case ClipRejection::WIDTH: return "width";
    case ClipRejection::HEIGHT: return "height";
  }
  return "none";
}

std::string describeRejection(const ClipVerdict& verdict) {
  std::string text = rejectionName(verdict.reason);
  if (!verdict.detail.empty()) text += " (" + verdict.detail + ")";
  return text;
}
