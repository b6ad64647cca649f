/*
 * Keeps the display backend in force, null until one is set; never deletes it.
 */
#include "platform/display.h"

namespace platform {
namespace {
DisplayBackend* g_displayBackend = nullptr;
}

DisplayBackend* displayBackend() { return g_displayBackend; }
void setDisplayBackend(DisplayBackend* backend) { g_displayBackend = backend; }

}  // namespace platform
