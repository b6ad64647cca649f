#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/keymap_file.h"
#include "files/placed_clip.h"
#include "platform/clip_preparer.h"
#include "platform/file_dialogs.h"

class EditorHost;
class Keymap;
class KeymapSource;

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
  // Open without the dialog, for a recent keymap: the save prompt as Open
  // has it, then path. A path that is gone, or names no regular file, is
  // taken off the recent keymaps with a note, and nothing else changes.
  int openKeymapPath(const std::string& path);
  int saveKeymap();
  int openClips();
  // The local paths of one drop, in drop order; onKey is the panel key
  // (0..39) of the shown bank the drop landed on, if any.
  int dropFiles(const std::vector<std::string>& paths, std::optional<int> onKey = std::nullopt);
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
  // Each path through the acceptance test, then one clip-error box for all
  // that cannot become clips. The videos of another size or depth and the
  // still pictures are offered for preparing, together with the accepted
  // inter-frame clips, whose copies give faster keys. Then the clips go on
  // the keys from onKey of the shown bank (files/clip_targets.h) in the
  // order given, each video to be prepared keeping its key for its copy.
  // Returns whether a key changed.
  bool addClips(const std::vector<std::string>& paths, std::optional<int> onKey);
  // The question; the settings chosen, or nothing for Skip
  // (files/file_commands_prepare.cpp).
  std::optional<platform::PrepareSettings> askToPrepare(const std::vector<std::string>& sources,
                                                        const std::vector<std::string>& faster);
  // A source to prepare and the key its copy takes (files/placed_clip.h);
  // without a key the copy goes on the first free one.
  struct PrepareJob {
    std::string source;
    std::optional<PlacedClip> key;
  };
  // The copies made off the UI thread, in order, each put on its key as it
  // is made.
  void prepareClips(const std::vector<PrepareJob>& jobs, const platform::PrepareSettings& settings);
};
