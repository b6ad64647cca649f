#include "backends/qt/qt_display_probe.h"

#include <cstring>
#include <vector>

#include <QByteArray>
#include <QLibrary>
#include <QList>

namespace platform::qt {
namespace {

// The value after Qt's option -name (or --name) on the command line, if any.
QByteArray qtOption(int argc, const char* const* argv, const char* name) {
  QByteArray value;
  for (int i = 1; i + 1 < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] == '-' && arg[1] == '-') ++arg;
    if (arg[0] == '-' && std::strcmp(arg + 1, name) == 0) value = argv[++i];
  }
  return value;
}

// The platforms Qt tries, in order, as its QGuiApplication picks them: the
// ones named (a ";" list), or else Wayland where WAYLAND_DISPLAY is set or the
// session is a Wayland one, then X11 (where DISPLAY is set, and as the
// default).
QList<QByteArray> platformsTried(int argc, const char* const* argv) {
  QByteArray names = qtOption(argc, argv, "platform");
  if (names.isEmpty()) names = qgetenv("QT_QPA_PLATFORM");
  QList<QByteArray> platforms;
  if (names.isEmpty()) {
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland")
      platforms.append("wayland");
    platforms.append("xcb");
    return platforms;
  }
  for (const QByteArray& entry : names.split(';')) {
    const QByteArray name = entry.split(':').first().trimmed();  // "xcb:option" is xcb
    if (!name.isEmpty()) platforms.append(name);
  }
  return platforms;
}

// An X display answers: the handshake through libxcb, which Qt's X11
// platform is built on.
bool x11Answers(const QByteArray& display) {
  QLibrary xcb(QStringLiteral("xcb"), 1);
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  const auto connect = reinterpret_cast<Connect>(xcb.resolve("xcb_connect"));
  const auto hasError = reinterpret_cast<HasError>(xcb.resolve("xcb_connection_has_error"));
  const auto disconnect = reinterpret_cast<Disconnect>(xcb.resolve("xcb_disconnect"));
  if (!connect || !hasError || !disconnect) return false;
  void* connection = connect(display.constData(), nullptr);
  const bool answers = connection && hasError(connection) == 0;
  if (connection) disconnect(connection);
  return answers;
}

// A Wayland compositor answers on the socket WAYLAND_DISPLAY names
// (wayland-0 without it), as Qt's Wayland platform connects.
bool waylandAnswers(const QByteArray& socketName) {
  // A relative name lies in the runtime folder; without one the library
  // would only complain on the error output.
  if (!socketName.startsWith('/') && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") &&
      qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
    return false;
  QLibrary wayland(QStringLiteral("wayland-client"), 0);
  using Connect = void* (*)(const char*);
  using Disconnect = void (*)(void*);
  const auto connect = reinterpret_cast<Connect>(wayland.resolve("wl_display_connect"));
  const auto disconnect = reinterpret_cast<Disconnect>(wayland.resolve("wl_display_disconnect"));
  if (!connect || !disconnect) return false;
  void* display = connect(nullptr);
  if (!display) return false;
  disconnect(display);
  return true;
}

}  // namespace

std::string missingDisplayReason(int argc, const char* const* argv) {
  QByteArray x11Display = qtOption(argc, argv, "display");
  if (x11Display.isEmpty()) x11Display = qgetenv("DISPLAY");
  const QByteArray waylandDisplay = qgetenv("WAYLAND_DISPLAY");

  std::vector<std::string> unreachable;
  for (const QByteArray& platform : platformsTried(argc, argv)) {
    if (platform == "xcb") {
      if (x11Display.isEmpty()) {
        unreachable.push_back("DISPLAY is unset");
      } else if (x11Answers(x11Display)) {
        return {};
      } else {
        unreachable.push_back("cannot reach display " + x11Display.toStdString());
      }
    } else if (platform.startsWith("wayland")) {
      const QByteArray socketName = waylandDisplay.isEmpty() ? QByteArray("wayland-0") : waylandDisplay;
      if (waylandAnswers(socketName)) return {};
      unreachable.push_back("cannot reach Wayland display " + socketName.toStdString());
    } else {
      return {};  // offscreen, vnc, eglfs...: Qt needs no display server for it, or knows better
    }
  }
  if (x11Display.isEmpty() && waylandDisplay.isEmpty()) return "DISPLAY and WAYLAND_DISPLAY are unset";
  std::string reason;
  for (const std::string& part : unreachable) reason += (reason.empty() ? "" : "; ") + part;
  return reason;
}

}  // namespace platform::qt
