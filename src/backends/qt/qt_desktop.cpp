/*
 * Opens a folder by turning its path bytes into a file: URL for the desktop; an empty path fails.
 */
#include "backends/qt/qt_desktop.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QFile>
#include <QUrl>

namespace platform::qt {

bool QtDesktop::openFolder(const std::string& folder) {
  if (folder.empty()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(folder))));
}

}  // namespace platform::qt
