#pragma once
#include <functional>
#include <string>

#include <QString>
#include <QStringList>

#include "platform/file_dialogs.h"

class QWidget;

namespace platform::qt {

// The open and save dialogs as Qt's own QFileDialog (not the desktop's), so
// they look and behave the same everywhere and can be driven in tests.
class QtFileDialogs : public FileDialogService {
 public:
  // ownerWidget gives the widget of a main window (nullptr: no parent).
  using OwnerWidget = std::function<QWidget*(WindowHandle)>;
  explicit QtFileDialogs(OwnerWidget ownerWidget = {});
  ~QtFileDialogs() override;

  int showOpen(const FileDialogRecord& record, FileSelection& selection) override;
  int showSave(const FileDialogRecord& record, FileSelection& selection) override;

  // The type list entry Qt shows for a filter: its description, with the
  // patterns (";" separated) in Qt's form in brackets.
  static QString nameFilter(const FileFilter& filter);
  // Fills selection from the full paths chosen.
  static void fillSelection(const QStringList& chosen, FileSelection& selection);

 private:
  int run(const FileDialogRecord& record, FileSelection& selection, bool save);

  OwnerWidget ownerWidget_;
  QString lastFolder_;
};

}  // namespace platform::qt
