#include "TApplication.h"
#include "TForms.h"
#include "textfont.h"

int main(int argc, char** argv) {
  platform::PrepareEnvironment(false);
  platform::InitFontConfig();
  TApplication App(argc, argv);
  TForms Forms;
  return App.exec();
}
