/*
 * Runs one child program at a time by fork and exec, and probes ports on the loopback address.
 * pid_ is the state the methods share: it is set from a successful start() until the child has
 * been reaped, and is -1 otherwise. running() reaps an ended child, and waitFor() and stop() build
 * on it.
 */
#include "support/child_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace support {
namespace {

constexpr auto POLL = std::chrono::milliseconds(10);
constexpr auto TERM_GRACE = std::chrono::seconds(5);

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& logPath) {
  // An earlier child is ended first; overwriting its pid would leave it unreaped.
  stop();
  // Everything the child needs is made before fork: after it, only calls
  // that are safe in a copy of a threaded process.
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so words must not change from here until execv.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // dup2 clears close-on-exec on its copies, so the program keeps the three standard streams but
  // not these two descriptors.
  const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (log < 0 || nothing < 0) {
    if (log >= 0) ::close(log);
    if (nothing >= 0) ::close(nothing);
    return false;
  }
  const pid_t child = fork();
  if (child == 0) {
    dup2(nothing, STDIN_FILENO);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    execv(program.c_str(), argv.data());
    // start() has already returned true in the parent, so a program that cannot be executed shows
    // up later as exit code 127. _exit leaves the parent's copied stdio buffers and exit handlers
    // alone.
    _exit(127);
  }
  ::close(log);
  ::close(nothing);
  if (child < 0) return false;
  pid_ = child;
  exitCode_ = -1;
  return true;
}

bool ChildProcess::running() {
  if (pid_ < 0) return false;
  int status = 0;
  const pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done == 0) return true;
  // A child that calls exit(3) gives 3; one ended by a signal, or a failed waitpid, gives -1.
  exitCode_ = done == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  pid_ = -1;
  return false;
}

bool ChildProcess::waitFor(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  // The child is checked before the clock, so a limit of zero still looks once.
  while (running()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(POLL);
  }
  return true;
}

void ChildProcess::stop() {
  if (!running()) return;
  kill(pid_, SIGTERM);
  if (waitFor(std::chrono::duration_cast<std::chrono::milliseconds>(TERM_GRACE))) return;
  kill(pid_, SIGKILL);
  // SIGKILL cannot be caught, so this blocking wait ends. exitCode_ keeps the -1 that start() gave
  // it.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

int freePort(bool udp) {
  const int probe = socket(AF_INET, udp ? SOCK_DGRAM : SOCK_STREAM, 0);
  if (probe < 0) return -1;
  // Binding to port 0 lets the kernel pick a free port, which getsockname then reads back.
  sockaddr_in address = loopback(0);
  socklen_t size = sizeof address;
  int port = -1;
  if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  ::close(probe);
  return port;
}

bool acceptsConnections(int port) {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  if (probe < 0) return false;
  const sockaddr_in address = loopback(port);
  const bool accepted = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(probe);
  return accepted;
}

}  // namespace support
