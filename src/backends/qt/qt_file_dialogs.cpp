/*
 * Runs Qt's own file dialog for a dialog record and writes the answer back as encoded file names.
 * Open and save share run, which sets up the dialog, with nameFilter building the type list, then
 * waits in exec and lets fillSelection split the chosen paths. The folder of the last accepted
 * dialog is kept in the object, so the next open or save starts there unless its selection already
 * names a path elsewhere.
 */
#include "backends/qt/qt_file_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace platform::qt {
namespace {

// Paths go through Qt's file name encoding, unlike titles and filters, which are UTF-8; the two
// helpers are each other's reverse, so a chosen name can be put back into a later dialog.
QString fromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string toPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

QtFileDialogs::QtFileDialogs(OwnerWidget ownerWidget) : ownerWidget_(std::move(ownerWidget)) {}

QtFileDialogs::~QtFileDialogs() = default;

// "Keymap File (*.kmp)" with the pattern "*.kmp; *.kmx" becomes "Keymap File (*.kmp *.kmx)": a
// closing bracket group is cut off first, so the patterns are not shown twice.
QString QtFileDialogs::nameFilter(const FileFilter& filter) {
  QStringList patterns;
  for (const QString& p : QString::fromUtf8(filter.pattern).split(u';', Qt::SkipEmptyParts))
    patterns << p.trimmed();
  QString description = QString::fromUtf8(filter.description).trimmed();
  // The description usually shows the patterns already: "Keymap File (*.kmp)".
  if (description.endsWith(u')')) {
    const qsizetype open = description.lastIndexOf(u'(');
    if (open >= 0) description = description.left(open).trimmed();
  }
  return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// chosen must not be empty, as its first entry is read unchecked. One file gives its full path and
// title and leaves names empty; several give the folder in path and the files in names.
void QtFileDialogs::fillSelection(const QStringList& chosen, FileSelection& selection) {
  selection.fileTitle.clear();
  selection.names.clear();
  if (chosen.size() == 1) {
    selection.path = toPath(chosen.front());
    selection.fileTitle = toPath(QFileInfo(chosen.front()).fileName());
    return;
  }
  // Several: their common folder and each name below it.
  QString folder = QFileInfo(chosen.front()).absolutePath();
  // The slash is part of the comparison, so that the folder /m/a does not take in /m/ab/1.avi.
  auto inFolder = [&folder](const QString& file) {
    return file.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
  };
  // The folder only ever moves up, so files already checked stay inside it. For /m/a/1.avi and
  // /m/b/2.avi it starts as /m/a, ends as /m, and the names become a/1.avi and b/2.avi.
  for (const QString& file : chosen) {
    while (!inFolder(file) && folder != QLatin1String("/")) folder = QFileInfo(folder).absolutePath();
  }
  selection.path = toPath(folder);
  // The root already ends in the slash that is otherwise skipped as one more character.
  const qsizetype skip = folder.endsWith(u'/') ? folder.size() : folder.size() + 1;
  for (const QString& file : chosen) selection.names.push_back(toPath(file.mid(skip)));
}

int QtFileDialogs::run(const FileDialogRecord& record, FileSelection& selection, bool save) {
  QWidget* parent = ownerWidget_ ? ownerWidget_(record.owner) : nullptr;
  QFileDialog dialog(parent, QString::fromUtf8(record.title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The Save command asks about existing names itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (record.flags & FILE_DIALOG_ALLOW_MULTI_SELECT) {
      dialog.setFileMode(QFileDialog::ExistingFiles);
    } else {
      dialog.setFileMode((record.flags & FILE_DIALOG_FILE_MUST_EXIST) ? QFileDialog::ExistingFile
                                                                       : QFileDialog::AnyFile);
    }
  }
  QStringList filters;
  for (const FileFilter& filter : record.filters) filters << nameFilter(filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  // Patterns match in any case, as "*.AVI" should find "clip.avi".
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  dialog.setDefaultSuffix(QString::fromUtf8(record.defaultExtension));
  // The folder is set before the file, because selecting a full path also moves the dialog to that
  // file's folder and has to win.
  if (!lastFolder_.isEmpty()) dialog.setDirectory(lastFolder_);
  if (!selection.path.empty()) dialog.selectFile(fromPath(selection.path));

  // Cleared before the dialog runs, so a cancelled one leaves no title or names, while path keeps
  // what the caller gave.
  selection.fileTitle.clear();
  selection.names.clear();
  // Events keep running inside exec and may destroy the owner; the guarded pointer then turns
  // null.
  const QPointer<QWidget> owner = parent;
  const int answer = dialog.exec();
  // Without a window manager nobody hands the keyboard back to the owner.
  if (owner && owner->window()->isVisible()) {
    owner->window()->activateWindow();
    owner->window()->raise();
  }
  if (answer != QDialog::Accepted) return 0;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return 0;
  lastFolder_ = dialog.directory().absolutePath();
  fillSelection(chosen, selection);
  return 1;
}

int QtFileDialogs::showOpen(const FileDialogRecord& record, FileSelection& selection) {
  return run(record, selection, false);
}

int QtFileDialogs::showSave(const FileDialogRecord& record, FileSelection& selection) {
  return run(record, selection, true);
}

}  // namespace platform::qt
