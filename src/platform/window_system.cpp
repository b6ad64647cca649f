/*
 * Shares one window system process-wide, null until set and not owned here.
 */
#include "platform/window_system.h"

namespace platform {
namespace {
WindowSystem* g_windowSystem = nullptr;
}

WindowSystem* windowSystem() { return g_windowSystem; }
void setWindowSystem(WindowSystem* system) { g_windowSystem = system; }

}  // namespace platform
