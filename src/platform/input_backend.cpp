/*
 * Holds the current input backend, null until one is set; replacing it deletes nothing.
 */
#include "platform/keyboard_device.h"

namespace platform {
namespace {
InputBackend* g_inputBackend = nullptr;
}

InputBackend* inputBackend() { return g_inputBackend; }
void setInputBackend(InputBackend* backend) { g_inputBackend = backend; }

}  // namespace platform
