#pragma once
// A program the tests run beside them (a relay, a receiver), with its output
// in a file, stopped and waited for when the test is done with it.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace support {

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess() { stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Runs program with arguments, standard input from /dev/null and both
  // outputs into logPath. false when it could not be started.
  bool start(const std::string& program, const std::vector<std::string>& arguments, const std::string& logPath);
  // Whether it has not ended yet; once it has, exitCode() says how.
  bool running();
  // Waits up to limit for it to end by itself.
  bool waitFor(std::chrono::milliseconds limit);
  // SIGTERM, then SIGKILL if it has not ended within a few seconds; waits.
  void stop();
  int exitCode() const { return exitCode_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int exitCode_ = -1;
};

// A TCP or UDP port on 127.0.0.1 that nothing listens on just now.
int freePort(bool udp);
// Whether a TCP connection to 127.0.0.1:port is accepted.
bool acceptsConnections(int port);

}  // namespace support
