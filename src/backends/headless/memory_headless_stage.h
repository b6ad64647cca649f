#pragma once
#include <cstdint>

#include "platform/headless_stage.h"

namespace platform::memory {

// The in-memory display (keeping no frames) and keyboard, on a clock of their own.
HeadlessStage makeHeadlessStage(uint32_t greenMask);

}  // namespace platform::memory
