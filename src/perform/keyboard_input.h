#pragma once
#include <memory>

#include "platform/handles.h"
#include "platform/keyboard_device.h"
#include "platform/services.h"

// The keyboard during a performance: buffered key changes, read once per
// frame tick. Exists only while full screen is active (owned by the keymap).
// The device comes from the input backend given, by default the one in force
// (platform::inputBackend).
class KeyboardInput {
 public:
  KeyboardInput();
  virtual ~KeyboardInput();
  KeyboardInput(const KeyboardInput&) = delete;
  KeyboardInput& operator=(const KeyboardInput&) = delete;

  std::unique_ptr<platform::InputSystem> directInput;
  std::unique_ptr<platform::KeyboardDevice> device;

  // 1 when the keyboard is acquired, 0 on the first step that fails. What was
  // created before a failure stays in place.
  int init(platform::InstanceHandle instance, platform::WindowHandle window,
           platform::InputBackend* backend = platform::services().input);
  // Number of records delivered (0..capacity). A failed read tries to acquire
  // the device again and delivers nothing.
  int readEvents(platform::KeyEventRecord* buffer, int capacity);
};
