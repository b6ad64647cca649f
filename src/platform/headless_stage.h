#pragma once
#include <cstdint>
#include <memory>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/keyboard_device.h"
#include "platform/services.h"  // HeadlessStageMaker, and where the maker is installed

namespace platform {

// What an offline render performs on: a display that shows nothing, a
// keyboard the render types on and a clock that moves only when told, all
// its own, so renders can run on any thread beside a live performance.
struct HeadlessStage {
  std::unique_ptr<DisplayBackend> display;
  std::unique_ptr<ScriptedInputBackend> keyboard;
  std::unique_ptr<ManualClock> clock;  // what the keyboard stamps its records with
};

}  // namespace platform
