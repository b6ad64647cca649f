#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "clips/clip_player.h"
#include "perform/blend_mode.h"
#include "perform/keymap.h"
#include "video/blender.h"
#include "video_test_support.h"

namespace video_test {

// What the layer surfaces hold after a mix done on one thread, one layer at
// a time: each player's current frame converted into a surface that held
// its fill, then blended onto the one below in list order.
inline std::vector<std::vector<uint16_t>> serialMix(const std::vector<ClipPlayer*>& players, Keymap& keymap,
                                                    uint32_t greenMask, const std::vector<uint16_t>& fills) {
  Keymap* on = &keymap;
  Blender blender(&on);
  std::vector<std::unique_ptr<platform::Surface>> surfaces;
  for (size_t i = 0; i < players.size(); ++i) {
    surfaces.push_back(frameSurface(greenMask, fills[i]));
    players[i]->convertCurrentFrame(*surfaces[i]);
    if (i == 0) continue;
    platform::Surface& upper = *surfaces[i];
    platform::Surface& lower = *surfaces[i - 1];
    switch (keymap.blendMode) {
      case BLEND_CROSSFADE: blender.crossFade(upper, lower); break;
      case BLEND_SELF_KEY: blender.selfKey(upper, lower); break;
      case BLEND_DIFFERENCE: blender.difference(upper, lower); break;
      case BLEND_BLUE_KEY: blender.blueKey(upper, lower); break;
      default: break;
    }
  }
  std::vector<std::vector<uint16_t>> pictures;
  for (const auto& surface : surfaces) pictures.push_back(pixelsOf(*surface));
  return pictures;
}

}  // namespace video_test
