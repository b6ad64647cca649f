#include "backends/qt/qt_event_loop.h"

#include <QApplication>
#include <QMetaObject>

namespace platform::qt {

QtEventLoop::QtEventLoop() {
  // The switch to a performance destroys the editor window, which would
  // otherwise end the loop.
  QApplication::setQuitOnLastWindowClosed(false);
  timer_.setInterval(0);
  connect(&timer_, &QTimer::timeout, this, &QtEventLoop::pass);
}

QtEventLoop::~QtEventLoop() = default;

void QtEventLoop::setPerformanceRunning(bool running) {
  if (running && !timer_.isActive()) {
    timer_.start();
  } else if (!running && timer_.isActive()) {
    timer_.stop();
  }
}

int QtEventLoop::run() { return QApplication::exec(); }

void QtEventLoop::postQuit(int exitCode) {
  QMetaObject::invokeMethod(
      qApp, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

void QtEventLoop::pass() {
  if (onPass) onPass();
  // The pass may have ended the performance.
  if (timer_.isActive() && onIdle) onIdle();
}

}  // namespace platform::qt
