/*
 * Words a refused clip's verdict for printing, taking the numbers from the ClipAcceptance itself
 * instead of opening the clip again.
 */
#include "clip_rejection_text.h"

#include "clips/clip_acceptance.h"
#include "clips/clip_frame.h"

std::string describeRejection(const ClipAcceptance& acceptance) {
  // The kind of file is the whole reason here, so no verdict name is put in front.
  if (acceptance.verdict == ClipVerdict::NOT_REGULAR_FILE) return platform::notRegularFileReason(acceptance.fileKind);
  std::string detail;
  switch (acceptance.verdict) {
    case ClipVerdict::BIT_COUNT:
      detail = std::to_string(acceptance.bitCount) + ", needs " + std::to_string(CLIP_FRAME_BITS);
      break;
    case ClipVerdict::WIDTH:
      detail = std::to_string(acceptance.width) + ", needs " + std::to_string(CLIP_FRAME_WIDTH);
      break;
    case ClipVerdict::HEIGHT:
      detail = acceptance.height == -CLIP_FRAME_HEIGHT
                   ? std::string("stored top row first, needs bottom row first")
                   : std::to_string(acceptance.height) + ", needs " + std::to_string(CLIP_FRAME_HEIGHT);
      break;
    // The other verdicts have no measured value to add, so detail stays empty and the name is
    // printed without parentheses.
    default:
      break;
  }
  std::string text = clipVerdictName(acceptance.verdict);
  if (!detail.empty()) text += " (" + detail + ")";
  return text;
}
