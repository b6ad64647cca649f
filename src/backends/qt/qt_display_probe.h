#pragma once
#include <string>

namespace platform::qt {

// Why the platform Qt is about to use for the windows cannot work here, found
// out before a QGuiApplication tries it (Qt aborts the program when no
// platform starts): "" when a window system Qt would try answers, or when Qt
// is set to a platform that needs none (QT_QPA_PLATFORM=offscreen and the
// like). Otherwise, for instance, "DISPLAY and WAYLAND_DISPLAY are unset" or
// "cannot reach display :99". Follows Qt's own choice: -platform, else
// QT_QPA_PLATFORM, else Wayland where WAYLAND_DISPLAY is set or the session is
// a Wayland one, then X11; -display names the X display instead of DISPLAY.
// Connects to each display it tries (and closes again), through the client
// libraries Qt itself uses.
std::string missingDisplayReason(int argc, const char* const* argv);

}  // namespace platform::qt
