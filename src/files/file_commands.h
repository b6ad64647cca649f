#pragma once
#include <string>

// Everything the editor does with files: New, Open, Save, Open AVI, dropped
// files and the save prompt on exit; also the .kmp reader and writer and the
// clip acceptance test.
class FileCommands {
 public:
  FileCommands();
  virtual ~FileCommands();
  FileCommands(const FileCommands&) = delete;
  FileCommands& operator=(const FileCommands&) = delete;

  // The clip acceptance test (clips/validate_clip.cpp): 1 when frame 0 of the
  // clip decodes at 24 bits, 320x240, bottom row first. Uses no state.
  int validateClip(const std::string& path);
};
