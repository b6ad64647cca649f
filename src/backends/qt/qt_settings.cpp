/*
 * Keeps string settings in a per-user INI file through a short-lived QSettings for each call; a
 * key that is not there reads as an empty string.
 */
#include "backends/qt/qt_settings.h"

#include <QSettings>
#include <QString>

namespace platform::qt {
namespace {
QSettings store() { return QSettings(QSettings::IniFormat, QSettings::UserScope, "velvamix", "velvamix"); }
}  // namespace

std::string QtSettings::value(const std::string& key) const {
  return store().value(QString::fromStdString(key)).toString().toStdString();
}

void QtSettings::setValue(const std::string& key, const std::string& value) {
  // Its destructor writes the pending change out.
  QSettings s = store();
  s.setValue(QString::fromStdString(key), QString::fromStdString(value));
}

}  // namespace platform::qt
