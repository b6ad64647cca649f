#include "platform/qt/qt_settings.h"

namespace platform::qt {

int QtSettings::readInt(const std::string& key, int fallback) {
  bool ok = false;
  const int value = settings_.value(QString::fromStdString(key), fallback).toInt(&ok);
  return ok ? value : fallback;
}

void QtSettings::writeInt(const std::string& key, int value) {
  settings_.setValue(QString::fromStdString(key), value);
  // Kept even if the program does not end normally.
  settings_.sync();
}

}  // namespace platform::qt
