/*
 * Reads and writes text settings through QSettings, returning the fallback for a key that is not
 * stored.
 */
#include "platform/qt/qt_settings_store.h"

#include <QSettings>
#include <QString>

namespace platform::qt {
namespace {
const QString ORGANISATION = QStringLiteral("velvamix");
const QString APPLICATION = QStringLiteral("velvamix");
}  // namespace

QtSettingsStore::QtSettingsStore() = default;
QtSettingsStore::~QtSettingsStore() = default;

std::string QtSettingsStore::value(const std::string& key, const std::string& fallback) {
  QSettings settings(ORGANISATION, APPLICATION);
  return settings.value(QString::fromStdString(key), QString::fromStdString(fallback)).toString().toStdString();
}

void QtSettingsStore::setValue(const std::string& key, const std::string& value) {
  // A fresh object for each call: its destructor writes pending changes out, so nothing has to be
  // flushed later.
  QSettings settings(ORGANISATION, APPLICATION);
  settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
}

}  // namespace platform::qt
