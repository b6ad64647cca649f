/*
 * Carries out the new, open, save and exit commands on the host's current keymap, guarding unsaved
 * work through its dirty flag. Opening goes through newKeymap, which offers to save and then
 * empties the banks, while saving and the exit question share saveWithDialog. The int results are
 * 1 when the command may go on or is done, and 0 when it was stopped or failed.
 */
#include "files/file_commands.h"
#include "files/clip_preparation.h"

#include "files/file_messages.h"
#include "files/path_names.h"
#include "files/recent_keymaps.h"
#include "perform/editor_host.h"
#include "perform/keymap.h"
#include "platform/message_box.h"

FileCommands::FileCommands(EditorHost& host) : preparedClipsFolder(defaultPreparedClipsFolder()), host_(host) {}
FileCommands::~FileCommands() = default;

Keymap* FileCommands::keymap() const { return host_.keymap(); }

void FileCommands::repaintAll() const { host_.repaintAll(); }

void FileCommands::setCurrentFileName(const std::string& path) const { host_.setCurrentFileName(fileNamePart(path)); }

int FileCommands::newKeymap() {
  Keymap* map = keymap();
  if (!map) return 0;
  if (map->dirty) {
    const int answer = askSaveEdited(host_.window(), SAVE_CONFIRM_CAPTION);
    if (answer == platform::MESSAGE_YES) {
      // A save the user cancelled still clears; one that failed keeps the
      // keymap, which is the only copy of the work.
      if (saveWithDialog() == SaveResult::FAILED) return 0;
    } else if (answer != platform::MESSAGE_NO) {
      return 0;
    }
  }
  host_.setCurrentFileName("");
  // deleteSlot gets only a key code, so currentBank has to name the bank being emptied; it goes
  // back to 0 afterwards.
  for (int bank = 0; bank < BANK_COUNT; ++bank) {
    map->currentBank = bank;
    for (int index = 0; index < KEYS_PER_BANK; ++index) map->deleteSlot(Keymap::keyCodeForIndex(index));
  }
  map->clearBankFlags();
  map->dirty = false;
  map->currentBank = 0;
  host_.keymapCleared();
  repaintAll();
  return 1;
}

int FileCommands::openKeymap() {
  Keymap* map = keymap();
  if (!map) return 0;
  platform::FileSelection selection;
  // Unsaved work is dealt with before the dialog, so cancelling the dialog then leaves an empty
  // keymap. A keymap without changes is cleared only after a file is chosen, so cancelling keeps
  // it.
  if (map->dirty) {
    if (!newKeymap()) return 0;
    setupOpenKeymapDialog();
    if (!runOpenDialog(selection)) return 0;
  } else {
    setupOpenKeymapDialog();
    if (!runOpenDialog(selection)) return 0;
    newKeymap();
  }
  if (!readKeymapFile(selection.path)) return 0;
  setCurrentFileName(selection.path);
  repaintAll();
  return 1;
}

FileCommands::SaveResult FileCommands::saveWithDialog() {
  if (!keymap()) return SaveResult::FAILED;
  platform::FileSelection selection;
  setupSaveKeymapDialog();
  if (!runSaveDialog(selection)) return SaveResult::CANCELLED;
  // Each pass first tries to create the file without touching an existing one; only a No to
  // overwriting goes round again, with the newly chosen path.
  for (;;) {
    KeymapWrite written = writeNewKeymapFile(selection.path);
    if (written == KeymapWrite::NOT_CREATED) {
      const int answer = askOverwrite(host_.window());
      if (answer == platform::MESSAGE_YES) {
        // The old file stays until the new one is complete beside it.
        written = replaceKeymapFile(selection.path);
        if (written == KeymapWrite::NOT_CREATED) return SaveResult::FAILED;
      } else if (answer == platform::MESSAGE_NO) {
        if (!runSaveDialog(selection)) return SaveResult::CANCELLED;
        continue;
      } else {
        return SaveResult::CANCELLED;
      }
    }
    if (written == KeymapWrite::FAILED) {
      showWriteError(host_.window(), selection.path);
      return SaveResult::FAILED;
    }
    break;
  }
  host_.keymapSaved();
  rememberRecentKeymap(selection.path);
  setCurrentFileName(selection.path);
  repaintAll();
  return SaveResult::SAVED;
}

int FileCommands::saveKeymap() { return saveWithDialog() == SaveResult::SAVED ? 1 : 0; }

int FileCommands::confirmExit() {
  Keymap* map = keymap();
  if (!map || !map->dirty) return 1;
  const int answer = askSaveEdited(host_.window(), EXIT_CAPTION);
  // Unlike in newKeymap, a cancelled save gives 0 here and so stops the exit.
  if (answer == platform::MESSAGE_YES) return saveKeymap();
  return answer == platform::MESSAGE_NO ? 1 : 0;
}
