#pragma once
#include "platform/key_guide.h"

class Keymap;

// What each key does in a performance, in the user's language: the clip
// keys, the blend-mode and effect keys of the presets, the banks, the level,
// latch, tap tempo and how to leave. With a keymap, the banks line also
// names the banks that hold clips.
platform::KeyGuide performanceKeyGuide(const Keymap* keymap);
