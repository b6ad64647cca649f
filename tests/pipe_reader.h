#pragma once
// Reads a named pipe on a thread of its own, as a program at its other end
// would: opened before the writer comes (so the writer finds a reader), read
// until the writer closes it, never for longer than a bound.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

class PipeReader {
 public:
  explicit PipeReader(const std::string& path, std::chrono::seconds bound = std::chrono::seconds(30))
      : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    if (fd_ >= 0) thread_ = std::thread([this, bound] { readAll(bound); });
  }
  virtual ~PipeReader() {
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;

  bool opened() const { return fd_ >= 0; }
  // Everything read, once the writer has closed its end (or the bound passed).
  const std::string& bytes() {
    if (thread_.joinable()) thread_.join();
    return bytes_;
  }

 private:
  void readAll(std::chrono::seconds bound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    char chunk[65536];
    while (std::chrono::steady_clock::now() < end) {
      // Until a writer first comes, Linux reports no hang-up on the pipe.
      pollfd wait{fd_, POLLIN, 0};
      if (::poll(&wait, 1, 100) <= 0) continue;
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n > 0) {
        bytes_.append(chunk, static_cast<size_t>(n));
      } else if (n == 0) {
        return;  // the writer closed it
      }
    }
  }

  int fd_;
  std::string bytes_;
  std::thread thread_;
};
