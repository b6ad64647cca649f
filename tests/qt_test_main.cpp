#include <gtest/gtest.h>

#include "backends/qt/qt_translation.h"
#include "platform/services.h"
#include "platform/translation.h"

#include <QApplication>

// The Qt tests need one QApplication for the whole run.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
  // As the program runs in a Japanese locale; a test wanting English puts
  // its own translation over this one.
  platform::qt::QtTranslation japanese(platform::UiLanguage::Japanese);
  platform::ScopedServices installed({.translation = &japanese});
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
