#pragma once
#include <functional>

#include <QObject>
#include <QTimer>

namespace platform::qt {

// The program's event loop on Qt. In the editor it waits for events; while a
// performance is on, a zero-interval timer runs one pass after every round
// of events: first onPass (the full-screen window's own events), then
// onIdle (the frame tick), whose present waits for the display and so sets
// the pace.
class QtEventLoop : public QObject {
  Q_OBJECT

 public:
  QtEventLoop();
  ~QtEventLoop() override;

  std::function<void()> onPass;
  std::function<void()> onIdle;

  // Starts or stops the passes.
  void setPerformanceRunning(bool running);
  bool performanceRunning() const { return timer_.isActive(); }

  // Runs until quit is asked for; returns the exit code given then.
  int run();
  // Ends run() with exitCode once control returns to the loop.
  void postQuit(int exitCode);

 private:
  void pass();

  QTimer timer_;
};

}  // namespace platform::qt
