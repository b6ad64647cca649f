#include "perform/keyboard_input.h"

// First version; the keyboard layer completes it.
KeyboardInput::KeyboardInput() = default;
KeyboardInput::~KeyboardInput() = default;
int KeyboardInput::init(platform::InstanceHandle, platform::WindowHandle) { return 0; }
int KeyboardInput::readEvents(platform::KeyEventRecord*, int) { return 0; }
