/*
 * Runs the built tool as a child process for the tests and hands back what it printed and how it
 * ended, next to the scratch folders and file helpers those tests lean on. runVelvamixTool blocks
 * until the child is gone and collects its output through files in a folder removed on return.
 * ToolProcess leaves the child running, so a test can read its pipe, signal it or wait for it with
 * a limit. Both give the child an empty standard input and this process's environment, so a
 * variable set with setenv beforehand reaches the tool.
 */
#include "tool_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>
#include <random>
#include <sstream>

extern char** environ;

ToolRun runVelvamixTool(const std::vector<std::string>& args) {
  ToolRun run;
  ScratchFolder streams;
  const std::string outPath = streams.path("out"), errPath = streams.path("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> argv_strings;
  argv_strings.push_back(VELVAMIX_TOOL_PATH);
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers reach into argv_strings, which must be complete by now: a later push_back could
  // move the strings and leave argv dangling.
  for (std::string& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, VELVAMIX_TOOL_PATH, &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = readWholeFile(outPath);
  run.err = readWholeFile(errPath);
  return run;
}

ToolProcess::ToolProcess(const std::vector<std::string>& args, const std::string& errPath,
                         const std::string& outPath) {
  int pipeEnds[2] = {-1, -1};
  // A failed pipe leaves pid_ at -1, so started() is false. Close-on-exec keeps both pipe ends out
  // of the tool, except for the copy that dup2 puts on its standard output.
  if (outPath.empty() && ::pipe2(pipeEnds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (outPath.empty())
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> argvStrings{VELVAMIX_TOOL_PATH};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argvStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, VELVAMIX_TOOL_PATH, &actions, nullptr, argv.data(), environ) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to give up its write end, or readOutput would never see the end of the pipe
  // after the tool has gone.
  if (outPath.empty()) {
    ::close(pipeEnds[1]);
    output_ = pipeEnds[0];
  }
}

ToolProcess::~ToolProcess() {
  // Only a child not yet reaped is killed; wait() has set pid_ to -1 for one that was.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (output_ >= 0) ::close(output_);
}

void ToolProcess::signal(int signo) const {
  if (pid_ > 0) ::kill(pid_, signo);
}

int ToolProcess::wait(int seconds) {
  if (pid_ <= 0) return -1;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  for (;;) {
    // WNOHANG makes this a poll every 10 ms, so the time limit can be checked in between.
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (done < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() > end) return -1;  // the destructor kills it
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Once reaped, the number may be given to another process, so signal() and the destructor must
  // no longer use it. A second wait() returns -1.
  pid_ = -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A tool ended by SIGINT (2) gives 130.
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

std::string ToolProcess::readOutput(int seconds) {
  std::string bytes;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  char chunk[65536];
  while (output_ >= 0 && std::chrono::steady_clock::now() < end) {
    pollfd ready{output_, POLLIN, 0};
    // Waiting in slices of 100 ms lets the loop look at the deadline again while the tool is
    // silent. A closed pipe wakes poll too, and the read of 0 bytes then ends the loop.
    if (::poll(&ready, 1, 100) <= 0) continue;
    const ssize_t n = ::read(output_, chunk, sizeof chunk);
    if (n <= 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  return bytes;
}

ScratchFolder::ScratchFolder() {
  std::random_device random;
  // The process id and a random number keep test programs running side by side out of each other's
  // folders.
  root_ = std::filesystem::temp_directory_path() / ("velvamix-tool-test-" + std::to_string(::getpid()) + "-" +
                                                     std::to_string(random()));
  std::filesystem::create_directories(root_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The overload with an error code does not throw for a file that cannot be removed, which in a
  // destructor would end the program.
  std::filesystem::remove_all(root_, ignored);
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void writeWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string keymapFileBytes(const std::vector<KmpEntry>& entries) {
  std::string out = "VLXKEY_v01";
  auto put32 = [&](uint32_t v) {
    // Lowest byte first: 6 becomes 06 00 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  };
  // Banks 0 to 11 are written even when empty, as their number and a count of 0. An entry of
  // another bank is left out.
  for (int bank = 0; bank < 12; ++bank) {
    int count = 0;
    // The count stands before the entries, so it takes a pass of its own.
    for (const KmpEntry& e : entries) count += e.bank == bank;
    out.push_back(static_cast<char>(bank));
    out.push_back(static_cast<char>(count));
    for (const KmpEntry& e : entries) {
      if (e.bank != bank) continue;
      out.push_back(static_cast<char>(e.index));
      put32(0);
      // The length includes the closing zero byte: "a.avi" is stored with 6.
      put32(static_cast<uint32_t>(e.path.size() + 1));
      out += e.path;
      out.push_back('\0');
    }
  }
  return out;
}
