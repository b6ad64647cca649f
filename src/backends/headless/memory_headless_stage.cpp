/*
 * Bundles a manual clock with the in-memory display and keyboard backends.
 */
#include "backends/headless/memory_headless_stage.h"

#include "backends/headless/memory_display.h"
#include "backends/headless/memory_keyboard.h"

namespace platform::memory {

HeadlessStage makeHeadlessStage(uint32_t greenMask) {
  HeadlessStage stage;
  stage.clock = std::make_unique<ManualClock>();
  auto display = std::make_unique<MemoryDisplayBackend>();
  display->setGreenMask(greenMask);
  display->setKeptFrames(0);
  auto keyboard = std::make_unique<MemoryInputBackend>();
  // The keyboard keeps a raw pointer, so the clock must exist first and stay alive, owned by the
  // stage, while keys are pushed.
  keyboard->setClock(stage.clock.get());
  stage.display = std::move(display);
  stage.keyboard = std::move(keyboard);
  return stage;
}

}  // namespace platform::memory
