#include "video/mixer.h"

#include <algorithm>
#include <array>

#include "beat/beat_grid.h"
#include "clips/clip_player.h"
#include "perform/blend_mode.h"
#include "perform/constants.h"
#include "perform/keymap.h"
#include "pixels/frame_geometry.h"
#include "pixels/pixel_kernels.h"
#include "platform/surface.h"
#include "video/blender.h"
#include "video/effect_rack.h"
#include "video/frame_surface.h"
#include "video/layer_workers.h"

Mixer::Mixer() : blender(std::make_unique<Blender>(&keymap)), effectRack(std::make_unique<EffectRack>()) {}

Mixer::~Mixer() {
  workers_.reset();
  blender.reset();
  effectRack.reset();
}

int Mixer::pollInput() {
  if (keymap) keymap->poll();
  return 1;
}

namespace {

platform::Surface* layerSurface(LayerSurfaces* surfaces, uint32_t i) {
  return surfaces ? (*surfaces)[i].get() : nullptr;
}

// The layer's current frame into its surface; an empty entry or a missing
// surface leaves the surface as it was.
void convertInto(ClipPlayer* player, platform::Surface* surface) {
  if (player && surface) player->convertCurrentFrame(*surface);
}

}  // namespace

void Mixer::convertLayers(const std::array<ClipPlayer*, KEY_LIST_SIZE>& players, uint32_t n) {
  // Each job writes its own surface and reads its own player's decoder; a
  // player listed twice would share its decoder between two jobs.
  std::array<uint32_t, MAX_LAYERS> jobs{};
  uint32_t count = 0;
  bool shared = false;
  for (uint32_t i = 0; i < n; ++i) {
    if (!players[i] || !layerSurface(layerSurfaces, i)) continue;
    for (uint32_t j = 0; j < count; ++j) shared = shared || players[jobs[j]] == players[i];
    jobs[count++] = i;
  }
  auto convert = [&](uint32_t job) { convertInto(players[jobs[job]], layerSurface(layerSurfaces, jobs[job])); };
  if (count <= 1 || shared) {
    for (uint32_t job = 0; job < count; ++job) convert(job);
    return;
  }
  if (!workers_) workers_ = std::make_unique<LayerWorkers>(MAX_LAYERS - 1);
  workers_->run(count, convert);
}

bool Mixer::divisionStartedThisTick() const {
  if (!keymap || !keymap->hasPreviousTick) return false;
  return divisionStarted(keymap->beat, sync.division, int64_t{keymap->previousTickMs} * 1000,
                         int64_t{keymap->tickMs} * 1000);
}

void Mixer::setLoopSpeeds(const std::array<ClipPlayer*, KEY_LIST_SIZE>& players, uint32_t n) const {
  if (!keymap) return;
  // Off, a clip that was warped goes back to its own rate from where it is;
  // one never warped is left exactly as it plays.
  const double now = ClipPlayer::secondsOfMs(keymap->tickMs);
  for (uint32_t i = 0; i < n; ++i) {
    if (!players[i]) continue;
    const double speed = sync.loops ? loopSpeed(keymap->beat, players[i]->lengthSeconds()) : 1.0;
    players[i]->setSpeed(speed, now);
  }
}

int Mixer::mixFrame() {
  std::array<ClipPlayer*, KEY_LIST_SIZE> players{};
  std::array<int32_t, KEY_LIST_SIZE> effects{};
  uint32_t n = 0;
  uint32_t m = 0;
  int32_t mode = BLEND_SELF_KEY;
  if (keymap) {
    keymap->layerPlayers(n, players);
    keymap->effectValues(m, effects);
    mode = keymap->blendMode;
  }
  // Only MAX_LAYERS layer surfaces exist; the keymap never lists more.
  n = std::min(n, MAX_LAYERS);
  m = std::min<uint32_t>(m, KEY_LIST_SIZE);
  if (n == 0) {
    resultCount = 0;
    return 1;
  }
  const bool onBeat = keymap && keymap->beat.running;
  const bool divisionStarts = onBeat && (sync.strobe || sync.layers) && divisionStartedThisTick();
  setLoopSpeeds(players, n);

  if (mode == BLEND_ALTERNATE) {
    if (n == 1) {
      convertInto(players[0], layerSurface(layerSurfaces, 0));
    } else if (sync.layers && onBeat) {
      if (divisionStarts) ++alternateCounter;
      convertInto(players[alternateCounter % n], layerSurface(layerSurfaces, n - 1));
    } else {
      convertInto(players[alternateCounter % n], layerSurface(layerSurfaces, n - 1));
      ++alternateCounter;
    }
  } else {
    // A conversion writes only its own layer's surface, and the blend of
    // layer i only surfaces i - 1 and i: all conversions first, then the
    // blends in their order, give what converting as each blend comes gives.
    convertLayers(players, n);
    for (uint32_t i = 0; i < n; ++i) {
      if (!players[i]) continue;
      platform::Surface* upper = layerSurface(layerSurfaces, i);
      if (i == 0 || !upper) continue;
      platform::Surface* lower = layerSurface(layerSurfaces, i - 1);
      if (!lower) continue;
      switch (mode) {
        case BLEND_CROSSFADE: blender->crossFade(*upper, *lower); break;
        case BLEND_SELF_KEY: blender->selfKey(*upper, *lower); break;
        case BLEND_DIFFERENCE: blender->difference(*upper, *lower); break;
        case BLEND_BLUE_KEY: blender->blueKey(*upper, *lower); break;
        default: break;  // no operator: the layer stands alone
      }
    }
  }

  if (platform::Surface* top = layerSurface(layerSurfaces, n - 1)) {
    for (uint32_t j = 0; j < m; ++j) {
      switch (effects[j]) {
        case FX_NEGATIVE: effectRack->negative(*top); break;
        case FX_HFLIP: effectRack->mirrorLeftRight(*top); break;
        case FX_VFLIP: effectRack->mirrorTopBottom(*top); break;
        case FX_QUAD: effectRack->quad(*top); break;
        case FX_STROBE:
          // On the beat the white frames fall on division starts and the
          // toggle is left as it is.
          if (!(sync.strobe && onBeat))
            effectRack->strobe(*top);
          else if (divisionStarts)
            effectRack->flash(*top);
          break;
        case FX_TRAIL: applyTrail(*top); break;
        default: break;
      }
    }
  }
  resultCount = n;
  return 1;
}

namespace {

// The five steps of the trail in one pass over the four surfaces, when all of
// them lock; 0 (nothing changed, nothing left locked) otherwise.
int fusedTrail(platform::Surface& s, platform::Surface& t0, platform::Surface& t1, platform::Surface& t2,
               unsigned level) {
  platform::Surface* order[] = {&t2, &s, &t1, &t0};
  platform::SurfaceLock locks[4];
  for (auto* surface : order)
    if (!isFrameSurface(*surface)) return 0;
  for (int i = 0; i < 4; ++i) {
    if (!order[i]->lock(locks[i])) {
      while (i-- > 0) order[i]->unlock();
      return 0;
    }
  }
  auto pixels = [](const platform::SurfaceLock& lock) { return reinterpret_cast<uint16_t*>(lock.pixels); };
  activeKernels().trail(pixels(locks[1]), pixels(locks[3]), pixels(locks[2]), pixels(locks[0]), FRAME_PIXELS,
                        platform::pixelFormatOf(locks[1].greenMask), level);
  for (int i = 3; i >= 0; --i) order[i]->unlock();
  return 1;
}

}  // namespace

int Mixer::applyTrail(platform::Surface& surface) {
  if (!trailSurfaces) return 1;
  platform::Surface* t0 = (*trailSurfaces)[0].get();
  platform::Surface* t1 = (*trailSurfaces)[1].get();
  platform::Surface* t2 = (*trailSurfaces)[2].get();
  if (!t0 || !t1 || !t2) return 1;
  // One pass gives what the steps below give; they run one by one when a
  // surface will not lock, each failing or working on its own.
  if (fusedTrail(surface, *t0, *t1, *t2, crossFadeLevel(keymap))) return 1;
  blender->copy(*t2, surface);  // this frame's picture from before the trail
  blender->crossFade(surface, *t1);
  blender->crossFade(surface, *t0);
  blender->copy(*t0, *t1);
  blender->copy(*t1, *t2);
  return 1;
}
