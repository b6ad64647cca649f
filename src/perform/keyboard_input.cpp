#include "perform/keyboard_input.h"

#include <algorithm>

#include "perform/constants.h"

KeyboardInput::KeyboardInput() = default;

KeyboardInput::~KeyboardInput() {
  device.reset();
  directInput.reset();
}

int KeyboardInput::init(platform::InstanceHandle instance, platform::WindowHandle window,
                        platform::InputBackend* backend) {
  if (!backend) return 0;
  if (!platform::inputSucceeded(backend->createInputSystem(instance, platform::INPUT_VERSION, directInput)) ||
      !directInput)
    return 0;
  if (!platform::inputSucceeded(directInput->createKeyboard(device)) || !device) return 0;
  if (!platform::inputSucceeded(device->setDataFormat())) return 0;
  if (!platform::inputSucceeded(
          device->setCooperativeLevel(window, platform::COOP_NONEXCLUSIVE | platform::COOP_FOREGROUND)))
    return 0;
  device->setBufferSize(INPUT_BUFFER_SIZE);  // a device that refuses simply reads nothing
  return platform::inputSucceeded(device->acquire()) ? 1 : 0;
}

int KeyboardInput::readEvents(platform::KeyEventRecord* buffer, int capacity) {
  if (!device || !buffer || capacity <= 0) return 0;
  uint32_t count = static_cast<uint32_t>(capacity);
  int result = device->getDeviceData(buffer, count, 0);
  // After an overflow the records the device kept still count; the lost ones are not reported.
  if (result == platform::INPUT_OK || result == platform::INPUT_BUFFER_OVERFLOW)
    return static_cast<int>(std::min(count, static_cast<uint32_t>(capacity)));
  device->acquire();  // typically the window lost the foreground; retried every tick
  return 0;
}
