#include <QApplication>

#include <gtest/gtest.h>

#include "platform/qt/qt_translation.h"
#include "platform/translation.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  // As the program runs in a Japanese locale; a test wanting English puts
  // its own translation over this one.
  platform::qt::QtTranslation japanese(platform::UiLanguage::Japanese);
  platform::setTranslationService(&japanese);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  platform::setTranslationService(nullptr);
  return result;
}
