#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/keymap_file.h"
#include "platform/file_dialogs.h"

class EditorHost;
class Keymap;
class KeymapSource;
struct PlacedClip;

// Dropped files handled at once: one per panel key of all banks.
constexpr size_t MAX_DROPPED_FILES = 480;

// Everything the editor does with files: New, Open, Save, Open AVI, dropped
// files and the save prompt on exit; also the .kmp reader and writer (thin
// over files/keymap_file.h) and the clip acceptance test. Works on the host's
// keymap; its dialogs and boxes belong to the host's current window.
class FileCommands {
 public:
  explicit FileCommands(EditorHost& host);
  virtual ~FileCommands();
  FileCommands(const FileCommands&) = delete;
  FileCommands& operator=(const FileCommands&) = delete;

  // The one record all file dialogs share; each set-up fills all of it.
  platform::FileDialogRecord dialog;

  // Keymap files (files/file_commands_keymaps.cpp).
  // Adds the file's assignments to the keymap; 0 only when it cannot be opened.
  int readKeymapFile(const std::string& path);
  // reason, when given, says why for NOT_OPENED: "not a regular file: a
  // named pipe" and the like, or "cannot be read".
  KeymapRead readKeymapFileChecked(const std::string& path, std::string* reason = nullptr);
  // The same for bytes already at hand; always 1.
  int readKeymapData(KeymapSource& file);
  // count entry records into the current bank; always 1 (a fault shows in
  // file.failed(), and what came before it stays assigned).
  int readBankEntries(KeymapSource& file, int count);
  // 1 when a new file was written; 0 when it could not be created (an
  // existing file is never replaced) or writing failed.
  int writeKeymapFile(const std::string& path);
  KeymapWrite writeNewKeymapFile(const std::string& path);
  // Writes the keymap beside path and then puts it in path's place in one
  // step, so the old file stays as it was until the new one is complete. A
  // symbolic link at path stays, and the file it points to is replaced.
  KeymapWrite replaceKeymapFile(const std::string& path);
  // The whole file as the writer writes it; walks the banks (bank 0 current
  // afterwards).
  std::vector<uint8_t> encodeKeymap();

  // Dialogs (files/file_commands_dialogs.cpp).
  int setupOpenKeymapDialog();
  int setupOpenClipsDialog();
  int setupSaveKeymapDialog();
  // Shows the dialog as set up, owned by the current window; non-zero when confirmed.
  int runOpenDialog(platform::FileSelection& selection);
  int runSaveDialog(platform::FileSelection& selection);

  // Commands (files/file_commands.cpp, files/file_commands_clips.cpp).
  int newKeymap();
  int openKeymap();
  int saveKeymap();
  int openClips();
  // The local paths of one drop, in drop order.
  int dropFiles(const std::vector<std::string>& paths);
  int confirmExit();

  // The clip acceptance test (files/file_commands_clips.cpp): 1 when frame 0
  // of the clip decodes at 24 bits, 320x240, bottom row first. Uses no state.
  // testClipAcceptance (clips/clip_acceptance.h) also names a refusal's reason.
  int validateClip(const std::string& path);

  // Where the editor puts prepared copies of videos
  // (defaultPreparedClipsFolder() at first).
  std::string preparedClipsFolder;

 private:
  enum class SaveResult { SAVED, CANCELLED, FAILED };
  SaveResult saveWithDialog();
  Keymap* keymap() const;
  void repaintAll() const;
  void setCurrentFileName(const std::string& path) const;

  EditorHost& host_;
  // Each path through the acceptance test: accepted clips go on the first
  // free key, files that do not open or have no frame 0 get the clip-error
  // box, and the videos of another size or depth are offered for preparing
  // once all are examined, together with the accepted inter-frame clips,
  // whose copies give faster keys.
  void addClips(const std::vector<std::string>& paths);
  // The question, then the copies made off the UI thread: those of sources
  // placed in order, those of the placed clips each on its clip's key
  // (files/file_commands_prepare.cpp).
  void prepareVideos(const std::vector<std::string>& sources, const std::vector<PlacedClip>& placed);
};
