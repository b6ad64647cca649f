/*
 * Passes open and save requests to the file dialog service found in services().
 */
#include "platform/file_dialogs.h"

#include "platform/services.h"

namespace platform {

int showOpenDialog(const FileDialogRecord& record, FileSelection& selection) {
  // Cleared before the service is looked up, so results of an earlier dialog are gone even when 0
  // is returned for want of a service. The path stays, as it carries the proposed name in.
  selection.fileTitle.clear();
  selection.names.clear();
  FileDialogService* dialogs = services().fileDialogs;
  return dialogs ? dialogs->showOpen(record, selection) : 0;
}

int showSaveDialog(const FileDialogRecord& record, FileSelection& selection) {
  selection.fileTitle.clear();
  selection.names.clear();
  FileDialogService* dialogs = services().fileDialogs;
  return dialogs ? dialogs->showSave(record, selection) : 0;
}

}  // namespace platform
