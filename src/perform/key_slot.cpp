#include "perform/key_slot.h"

#include "clips/clip_player.h"
#include "clips/thumbnail.h"
#include "perform/ready_players.h"

KeySlot::KeySlot() = default;
KeySlot::~KeySlot() = default;

void KeySlot::setClip(const std::string& path) {
  clipPath = path;
  hasClip = true;
}

void KeySlot::makeEffectKey(int32_t effectValue) {
  value = effectValue;
  isEffectKey = true;
}

void KeySlot::makeSystemKey() { isSystemKey = true; }

int KeySlot::getEffectValue(int32_t& out) const {
  if (!isEffectKey) return 0;
  out = value;
  return 1;
}

int KeySlot::updatePlayer(platform::Clock* clock, ReadyPlayers* ready) {
  if (!hasClip || clipPath.empty()) return 1;
  if (!playing) {
    // Closes the clip, on the readying thread where there is one.
    if (ready)
      ready->discard(std::move(player));
    else
      player.reset();
    return 1;
  }
  if (player) {
    player->start();  // keeps the clock of a player already started
    return 1;
  }
  // A ready player's clip clock starts now, as an opened one's does.
  if (ready) player = ready->take(clipPath);
  if (player) {
    player->clock = clock;
    player->start();
    return 1;
  }
  // A clip that cannot be opened keeps its player: it counts as a layer and
  // simply delivers no frames.
  player = std::make_unique<ClipPlayer>();
  player->clock = clock;
  player->openAndStart(clipPath);
  return 1;
}
