/*
 * Decides whether a clip is accepted by opening it with a temporary player and comparing frame 0's
 * header with the standard format. The checks run from cheapest to most specific and stop at the
 * first failure. What was learned up to that point stays in the result, so a refused size can
 * still be reported with its numbers.
 */
#include "clips/clip_acceptance.h"

#include <memory>

#include "clips/clip_frame.h"
#include "clips/clip_player.h"

ClipAcceptance testClipAcceptance(const std::string& path) {
  ClipAcceptance result;
  // Looked at before anything opens it: a pipe would hold the open up.
  result.fileKind = platform::fileKindOf(path);
  if (platform::isNonRegularFile(result.fileKind)) {
    result.verdict = ClipVerdict::NOT_REGULAR_FILE;
    return result;
  }
  auto player = std::make_unique<ClipPlayer>();
  if (!player->open(path)) {
    result.verdict = ClipVerdict::CANNOT_OPEN;
    return result;
  }
  // Set before frame 0 is decoded, so a NO_FRAME result carries it too.
  result.interFrame = player->streamInfo.interFrame;
  ClipFrame frame;
  if (!player->frameAt(0, frame) || !frame.header) {
    result.verdict = ClipVerdict::NO_FRAME;
    return result;
  }
  // The header lies in memory the player hands out, so its values are copied while player still
  // lives.
  result.bitCount = frame.header->biBitCount;
  result.width = frame.header->biWidth;
  result.height = frame.header->biHeight;
  // A frame stored top row first has a negative height and is refused.
  if (result.bitCount != CLIP_FRAME_BITS)
    result.verdict = ClipVerdict::BIT_COUNT;
  else if (result.width != CLIP_FRAME_WIDTH)
    result.verdict = ClipVerdict::WIDTH;
  else if (result.height != CLIP_FRAME_HEIGHT)
    result.verdict = ClipVerdict::HEIGHT;
  else
    result.verdict = ClipVerdict::ACCEPTED;
  return result;
}

const char* clipVerdictName(ClipVerdict verdict) {
  switch (verdict) {
    case ClipVerdict::ACCEPTED: return "accepted";
    case ClipVerdict::NOT_REGULAR_FILE: return "not a regular file";
    case ClipVerdict::CANNOT_OPEN: return "cannot open";
    case ClipVerdict::NO_FRAME: return "no frame 0";
    case ClipVerdict::BIT_COUNT: return "bit count";
    case ClipVerdict::WIDTH: return "width";
    case ClipVerdict::HEIGHT: return "height";
  }
  // Reached only by a value outside the enumeration; a missing case would end up here too.
  return "cannot open";
}
