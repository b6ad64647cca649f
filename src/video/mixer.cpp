#include "video/mixer.h"

#include "video/blender.h"
#include "video/effect_rack.h"

uint32_t g_alternateCounter = 0;

Mixer::Mixer() : blender(std::make_unique<Blender>()), effectRack(std::make_unique<EffectRack>()) {}

Mixer::~Mixer() {
  blender.reset();
  effectRack.reset();
}
