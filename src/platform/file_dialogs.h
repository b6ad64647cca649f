#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/handles.h"

namespace platform {

// Modal open and save dialogs owned by a main window.

// Flag bits of FileDialogRecord::flags.
constexpr uint32_t FILE_DIALOG_ALLOW_MULTI_SELECT = 0x00000200;
constexpr uint32_t FILE_DIALOG_FILE_MUST_EXIST = 0x00001000;
constexpr uint32_t FILE_DIALOG_EXPLORER = 0x00080000;

// One entry of the type list: the text shown and the patterns it stands for,
// separated by ";" (an empty pattern between semicolons means nothing).
struct FileFilter {
  std::string description;  // UTF-8
  std::string pattern;
};

// The settings of one dialog, filled in completely before it is shown.
struct FileDialogRecord {
  WindowHandle owner = nullptr;
  std::vector<FileFilter> filters;
  // The buffer sizes the commands were laid out for. The backends impose no
  // limit: every chosen name comes back whole.
  uint32_t maxFile = 0;
  uint32_t maxFileTitle = 0;
  std::string title;  // UTF-8
  uint32_t flags = 0;
  // Added to a typed name that has no extension (without the dot).
  std::string defaultExtension;
};

// What a dialog is given and gives back. Paths are the file system's own bytes.
struct FileSelection {
  // In: the name proposed (empty for none). Out: the full path of the one file
  // chosen, or the folder of several.
  std::string path;
  // Out: the file-name part of the one file chosen; empty when several were.
  std::string fileTitle;
  // Out: the names, relative to path, of several files chosen at once (in the
  // order the dialog gives them); empty when one was chosen.
  std::vector<std::string> names;
};

class FileDialogService {
 public:
  virtual ~FileDialogService() = default;
  // Show the dialog and wait for the user. Non-zero when a choice was
  // confirmed (selection then filled in), 0 when cancelled or failed
  // (selection.path unchanged, the rest cleared).
  virtual int showOpen(const FileDialogRecord& record, FileSelection& selection) = 0;
  virtual int showSave(const FileDialogRecord& record, FileSelection& selection) = 0;
};

int showOpenDialog(const FileDialogRecord& record, FileSelection& selection);
int showSaveDialog(const FileDialogRecord& record, FileSelection& selection);

}  // namespace platform
