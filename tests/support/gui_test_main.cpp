// Test main for the windows: as qt_test_main, with the program's own application object.
#include <gtest/gtest.h>

#include "TApplication.h"
#include "textfont.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  platform::PrepareEnvironment(qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"));
  platform::InitFontConfig();
  TApplication App(argc, argv);
  return RUN_ALL_TESTS();
}
