#include <memory>

#include "clips/clip_facts.h"
#include "clips/clip_player.h"
#include "clips/thumbnail.h"
#include "perform/key_slot.h"

int KeySlot::buildThumbnail() {
  if (!hasClip || clipPath.empty()) return 0;
  // The frame is valid only while its player exists.
  ClipPlayer player;
  ClipFrame frame;
  if (!player.open(clipPath)) {
    facts = ClipFacts{};
    facts.userPath = clipPath;
    return 0;
  }
  const bool decoded = player.frameAt(0, frame) == 1;
  facts = clipFactsOf(clipPath, player, decoded ? &frame : nullptr);
  if (!decoded) return 0;
  // A clip of another format (possible for clips named by a keymap file)
  // keeps the thumbnail it had, like one whose frame cannot be decoded.
  if (!canThumbnailFrame(frame)) return 0;
  auto fresh = std::make_unique<Thumbnail>();
  thumbnailFromFrame(frame, *fresh);
  thumbnail = std::move(fresh);
  return 1;
}

int KeySlot::getThumbnail(const platform::BitmapInfoHeader*& info, const uint8_t*& pixels) const {
  if (!thumbnail) return 0;
  info = thumbnail->header();
  pixels = thumbnail->pixels();
  return 1;
}
