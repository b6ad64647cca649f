#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Runs the built velvamix-tool and collects what it said.
struct ToolRun {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

ToolRun runVelvamixTool(const std::vector<std::string>& args);

// A velvamix-tool running beside the test, to be read from or signalled.
// Its standard output is a pipe (outputPipe()) or the file outPath; the
// standard error goes to errPath. Killed and reaped with the object if
// still running.
class ToolProcess {
 public:
  ToolProcess(const std::vector<std::string>& args, const std::string& errPath, const std::string& outPath = "");
  virtual ~ToolProcess();
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  bool started() const { return pid_ > 0; }
  int outputPipe() const { return output_; }
  void signal(int signo) const;
  // The status as a shell reports it (128 + the signal for one that ended
  // it), or -1 when it has not ended within seconds (it goes on running).
  int wait(int seconds);
  // Everything on the output pipe until the tool closes it, for up to seconds.
  std::string readOutput(int seconds);

 private:
  int pid_ = -1;
  int output_ = -1;
};

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder();
  virtual ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string path(const std::string& name) const { return (root_ / name).string(); }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

std::string readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, const std::string& bytes);

// A keymap file image: entries (bank, key index, path) in the given order.
struct KmpEntry {
  int bank;
  int index;
  std::string path;
};
std::string keymapFileBytes(const std::vector<KmpEntry>& entries);
