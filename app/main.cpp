// brevant-tool: the main window with its screenshot windows and the three tools.
#include "SingleInstance.h"
#include "TApplication.h"
#include "TForms.h"
#include "TfmMain.h"
#include "textfont.h"

int main(int argc, char** argv) {
  if (const auto Code = ForwardCaptureRequest(argc, argv)) return *Code;
  platform::PrepareEnvironment(false);
  platform::InitFontConfig();
  TApplication App(argc, argv);
  TForms Forms;
  // Closing the main window ends the program, whatever tool windows are still open.
  QObject::connect(fmMain, &TfmMain::Closed, &App, &QApplication::quit, Qt::QueuedConnection);
  ServeCaptureRequests(fmMain, argc, argv);
  fmMain->showMaximized();
  return App.exec();
}
