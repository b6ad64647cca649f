#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "clips/clip_facts.h"
#include "platform/bitmap.h"

class ClipPlayer;
class ReadyPlayers;
struct Thumbnail;
namespace platform {
class Clock;
}

// One key's assignment in one bank: a clip, an effect or blend-mode key, or a
// system key.
class KeySlot {
 public:
  KeySlot();
  virtual ~KeySlot();
  KeySlot(const KeySlot&) = delete;
  KeySlot& operator=(const KeySlot&) = delete;

  std::string clipPath;
  std::unique_ptr<Thumbnail> thumbnail;
  // What the editor tells about the clip, read with the thumbnail (so that
  // hovering the key opens nothing); userPath is "" until it was read.
  ClipFacts facts;
  int32_t value = 0;
  bool latchMode = false;
  bool hasClip = false;
  bool isEffectKey = false;
  bool isSystemKey = false;
  bool latched = false;
  bool playing = false;
  int32_t layerPos = 0;
  int32_t effectPos = 0;
  std::unique_ptr<ClipPlayer> player;

  void setClip(const std::string& path);
  void makeEffectKey(int32_t effectValue);
  void makeSystemKey();
  int getEffectValue(int32_t& out) const;

  // Brings player in line with playing; a new player runs by clock (the
  // program clock when null). It is taken from ready when one of the clip is
  // ready there, and opened here otherwise; a player no longer playing is
  // closed by ready when given.
  int updatePlayer(platform::Clock* clock = nullptr, ReadyPlayers* ready = nullptr);

  // The 32x24 picture of the clip's first frame, and the clip's facts, from
  // one opening of the clip (perform/key_slot_thumbnail.cpp).
  int buildThumbnail();
  int getThumbnail(const platform::BitmapInfoHeader*& info, const uint8_t*& pixels) const;
};
