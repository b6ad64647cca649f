#pragma once
#include <cstdio>
#include <memory>

#include "platform/keyboard_device.h"

namespace demo {

// Wraps an input backend and writes every key record it delivers
// ("keyDown 0x10", "keyUp 0x10") to a stream.
class LoggingInputBackend : public platform::InputBackend {
 public:
  LoggingInputBackend(platform::InputBackend& inner, std::FILE* out) : inner_(inner), out_(out) {}
  int createInputSystem(platform::InstanceHandle instance, uint32_t version,
                        std::unique_ptr<platform::InputSystem>& out) override;

 private:
  platform::InputBackend& inner_;
  std::FILE* out_;
};

}  // namespace demo
