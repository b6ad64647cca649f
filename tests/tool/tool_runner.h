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
