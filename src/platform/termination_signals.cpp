#include "platform/termination_signals.h"

#include <atomic>

#include "platform/temporary_file_registry.h"

namespace platform {
namespace {

constexpr int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

struct SignalState {
  std::atomic<int> mode{static_cast<int>(TerminationSignals::Mode::END_AT_ONCE)};
  std::atomic<int> received{0};
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free state");

SignalState& state() {
  // Constant-initialised, so the handler never runs a guarded initialisation.
  static constinit SignalState current;
  return current;
}

void onTermination(int signo) {
  SignalState& s = state();
  if (s.mode.load() == static_cast<int>(TerminationSignals::Mode::ASK_TO_STOP)) {
    int none = 0;
    if (s.received.compare_exchange_strong(none, signo)) return;
  }
  removeRegisteredTemporaryFiles();
  // Ended by the signal itself, as if it had not been handled: it is blocked
  // here and arrives, with the default action, as the handler returns.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signo, &fallback, nullptr);
  ::raise(signo);
}

}  // namespace

TerminationSignals::TerminationSignals(Mode mode) {
  SignalState& s = state();
  previousMode_ = s.mode.exchange(static_cast<int>(mode));
  previousReceived_ = s.received.exchange(0);
  struct sigaction handler {};
  handler.sa_handler = onTermination;
  sigemptyset(&handler.sa_mask);
  for (int signo : SIGNALS) sigaddset(&handler.sa_mask, signo);
  // Interrupted system calls go on: the work notices a request between steps.
  handler.sa_flags = SA_RESTART;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int i = 0; i < HANDLED; ++i) ::sigaction(SIGNALS[i], SIGNALS[i] == SIGPIPE ? &ignore : &handler, &previous_[i]);
}

TerminationSignals::~TerminationSignals() {
  for (int i = 0; i < HANDLED; ++i) ::sigaction(SIGNALS[i], &previous_[i], nullptr);
  SignalState& s = state();
  s.mode.store(previousMode_);
  s.received.store(previousReceived_);
}

int TerminationSignals::received() { return state().received.load(); }

}  // namespace platform
