#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "beat/sync_options.h"
#include "perform/constants.h"
#include "video/surface_slots.h"

class ClipPlayer;
class Keymap;
class Blender;
class EffectRack;
class LayerWorkers;

// Makes one picture per frame tick from the keymap's layers, blend mode and
// effects.
class Mixer {
 public:
  Mixer();
  virtual ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  Keymap* keymap = nullptr;  // not owned
  std::unique_ptr<Blender> blender;
  std::unique_ptr<EffectRack> effectRack;
  LayerSurfaces* layerSurfaces = nullptr;  // the application's, not owned
  TrailSurfaces* trailSurfaces = nullptr;  // the application's, not owned
  uint32_t resultCount = 0;
  // Which layer BLEND_ALTERNATE shows next; moves on in every frame it picks
  // among two or more layers and wraps. On the beat (sync.layers, the clock
  // running) it moves on instead in the ticks a division starts, before the
  // layer is picked, so the change lands on the division.
  uint32_t alternateCounter = 0;
  // What plays on the keymap's beat instead of on frames; all off, the
  // picture is made of frames alone.
  SyncOptions sync;

  int pollInput();
  // Converts the listed layers' current frames into their surfaces, side by
  // side when more than one plays; blending waits for all of them.
  int mixFrame();
  int applyTrail(platform::Surface& surface);

 private:
  void convertLayers(const std::array<ClipPlayer*, KEY_LIST_SIZE>& players, uint32_t n);
  // Whether a division of the beat started since the keymap's previous tick.
  bool divisionStartedThisTick() const;
  // The loops that follow the tempo: each layer's speed for this tick.
  void setLoopSpeeds(const std::array<ClipPlayer*, KEY_LIST_SIZE>& players, uint32_t n) const;

  // Started at the first tick with two layers, joined with the mixer.
  std::unique_ptr<LayerWorkers> workers_;
};
