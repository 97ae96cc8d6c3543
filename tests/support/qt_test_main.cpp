// Test main for everything that needs Qt: offscreen unless a platform is named, our fontconfig
// settings, one application object for the whole run.
#include <QApplication>
#include <gtest/gtest.h>

#include "textfont.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  platform::PrepareEnvironment(qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"));
  platform::InitFontConfig();
  QApplication App(argc, argv);
  return RUN_ALL_TESTS();
}
