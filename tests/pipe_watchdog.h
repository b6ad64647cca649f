#pragma once
// Runs a piece of test code that is handed named pipes, so that a regression
// that opens one and waits for a writer fails the test instead of hanging
// the suite.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// True when work finished within limit. Otherwise work is taken to wait in
// an open or read of one of the pipes: each is opened for writing and closed
// again until work ends, which lets such a wait return (an open gets its
// writer, a read the end of the data), and the answer is false. Work that
// goes on waiting ends the program.
inline bool finishesPromptly(const std::function<void()>& work, const std::vector<std::string>& pipes,
                             std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    work();
    done = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const bool prompt = done;
  // Work that does not end even so would hang the suite: end the program.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done) {
    if (std::chrono::steady_clock::now() > giveUp) {
      std::fputs("finishesPromptly: the work waits on and on; stopping the test program\n", stderr);
      std::abort();
    }
    for (const std::string& pipe : pipes) {
      const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  worker.join();
  return prompt;
}
