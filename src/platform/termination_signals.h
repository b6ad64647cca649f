#pragma once
#include <csignal>

namespace platform {

// While an object of this class lives, SIGINT, SIGTERM and SIGHUP remove the
// registered temporary files (temporary_file_registry.h) before the process
// ends, and SIGPIPE is ignored, so a pipe whose reader went away makes the
// write fail instead of killing the process. The previous handlers come back
// with the object; objects nest.
class TerminationSignals {
 public:
  enum class Mode {
    // The process ends at once, by the signal (a shell sees 128 + its number).
    END_AT_ONCE,
    // The first signal is only noted (received()) for a work that stops
    // between its steps; a second one ends the process at once.
    ASK_TO_STOP,
  };

  explicit TerminationSignals(Mode mode = Mode::END_AT_ONCE);
  virtual ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // The signal noted in ASK_TO_STOP, or 0.
  static int received();

 private:
  static constexpr int HANDLED = 4;  // INT, TERM, HUP, PIPE
  struct sigaction previous_[HANDLED] = {};
  int previousMode_ = 0;
  int previousReceived_ = 0;
};

}  // namespace platform
