#pragma once
#include <cstdint>

#include "platform/keyboard_device.h"

// Moves the level from `level` toward `target` with Up and Down presses in
// the keyboard's buffer, as many as it has room for; returns the level the
// presses reach.
int stepLevelToward(platform::KeyboardDevice& device, int level, int target, uint32_t stamp);
