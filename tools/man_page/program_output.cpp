/*
 * Runs a program with fork and execv and collects its standard output through a pipe. The parent
 * reads to the end before it waits, since a child with more output than the pipe holds would
 * otherwise block.
 */
#include "program_output.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

std::optional<std::string> programOutput(const std::string& path, const std::vector<std::string>& arguments) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return std::nullopt;
  const std::string name = path.substr(path.rfind('/') + 1);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(name.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return std::nullopt;
  }
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    execv(path.c_str(), argv.data());
    // Reached only when execv fails; the nonzero status makes the parent return nullopt.
    _exit(127);
  }
  // While the parent held this write end open, read would never report end of file.
  close(pipeEnds[1]);
  std::string output;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    if (got > 0) {
      output.append(buffer, static_cast<size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipeEnds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}
