/*
 * Gathers a clip's name, length, rate and size, either from a player already open or by opening
 * one for the purpose. The file kind is looked at before each open here. When a step fails, the
 * caller still gets a usable path, and known stays false.
 */
#include "clips/clip_facts.h"

#include <cstdlib>
#include <memory>

#include "clips/clip_frame.h"
#include "clips/clip_player.h"
#include "platform/file_kind.h"

namespace {

bool mayOpen(const std::string& path) { return !platform::isNonRegularFile(platform::fileKindOf(path)); }

}  // namespace

ClipFacts clipFactsOf(const std::string& path, const ClipPlayer& player, const ClipFrame* frame) {
  ClipFacts facts;
  // A player that was never asked to open anything has an empty userPath.
  facts.userPath = player.userPath.empty() ? path : player.userPath;
  const platform::StreamInfo& info = player.streamInfo;
  facts.frames = info.dwLength;
  facts.rate = info.dwRate;
  facts.scale = info.dwScale;
  // Length and rate come from the stream, so they are kept even when frame 0 did not decode.
  if (!frame || !frame->header) return facts;
  facts.width = frame->header->biWidth;
  // A height of -240 means top row first and is reported as 240.
  facts.height = std::abs(frame->header->biHeight);
  facts.known = true;
  return facts;
}

ClipFacts readClipFacts(const std::string& path) {
  ClipFacts facts;
  facts.userPath = path;
  if (!mayOpen(path)) return facts;
  auto player = std::make_unique<ClipPlayer>();
  if (!player->open(path)) return facts;
  ClipFrame frame;
  return clipFactsOf(path, *player, player->frameAt(0, frame) ? &frame : nullptr);
}

std::string userClipPath(const std::string& path) {
  if (!mayOpen(path)) return path;
  auto player = std::make_unique<ClipPlayer>();
  if (!player->open(path)) return path;
  return player->userPath;
}

std::string clipFileName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // A path ending in a slash gives an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
