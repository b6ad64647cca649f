#include <QCoreApplication>

#include <gtest/gtest.h>

// Nothing here needs a display: a QCoreApplication is all Qt gets.
int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
