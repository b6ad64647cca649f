#include <array>

#include "perform/keyboard_input.h"
#include "perform/keymap.h"

int Keymap::openKeyboard(platform::InstanceHandle instance, platform::WindowHandle window,
                         platform::InputBackend* backend) {
  reconcileLayers();
  keyboard = std::make_unique<KeyboardInput>();
  keyboard->init(instance, window, backend);  // a keyboard that failed simply delivers nothing
  return 1;
}

int Keymap::closeKeyboard() {
  keyboard.reset();
  return 1;
}

int Keymap::poll() {
  if (!keyboard) return 1;
  std::array<platform::KeyEventRecord, INPUT_BUFFER_SIZE> records;
  int count = keyboard->readEvents(records.data(), INPUT_BUFFER_SIZE);
  for (int i = 0; i < count; ++i) {
    uint8_t code = static_cast<uint8_t>(records[i].dwOfs & 0xFF);
    if (records[i].dwData & platform::KEY_DOWN_BIT)
      keyDown(code);
    else
      keyUp(code);
  }
  return 1;
}
