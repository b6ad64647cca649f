#include "platform/file_dialogs.h"

namespace platform {
namespace {
FileDialogService* g_fileDialogs = nullptr;
}

FileDialogService* fileDialogService() { return g_fileDialogs; }
void setFileDialogService(FileDialogService* service) { g_fileDialogs = service; }

int showOpenDialog(const FileDialogRecord& record, FileSelection& selection) {
  selection.fileTitle.clear();
  selection.names.clear();
  return g_fileDialogs ? g_fileDialogs->showOpen(record, selection) : 0;
}

int showSaveDialog(const FileDialogRecord& record, FileSelection& selection) {
  selection.fileTitle.clear();
  selection.names.clear();
  return g_fileDialogs ? g_fileDialogs->showSave(record, selection) : 0;
}

}  // namespace platform
