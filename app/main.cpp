// brevant-tool: the main window with its screenshot windows and the three tools.
#include <QByteArray>
#include <QCoreApplication>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "SingleInstance.h"
#include "TApplication.h"
#include "TForms.h"
#include "TfmMain.h"
#include "ToolArgs.h"
#include "brevant_version.h"
#include "textfont.h"
#include "translations.h"
#include "x11.h"

int main(int argc, char** argv) {
  const bool Capture = TakeCaptureOption(argc, argv);
  const std::vector<std::string> Args(argv + 1, argv + argc);
  const app::TToolArgs Options = app::ParseToolArgs(Args);
  if (Options.Action == app::TAction::Help) {
    // No display is needed for the help, only the translations.
    QCoreApplication Texts(argc, argv);
    platform::LoadTranslations();
    std::cout << app::HelpText();
    return 0;
  }
  if (Options.Action == app::TAction::Version) {
    std::cout << app::VersionText();
    return 0;
  }
  // A running program captures; else this one starts and captures once it is up.
  if (Capture) {
    // Only for the translation of the message when the running program does not answer.
    QCoreApplication Texts(argc, argv);
    platform::LoadTranslations();
    if (const auto Code = ForwardCaptureRequest()) return *Code;
  }

  // The hot key, the capture and the window in front exist only on X11; Qt's xcb platform
  // aborts the process when no X server answers, so ask first.
  const std::string Requested = Options.Platform.empty()
                                    ? qEnvironmentVariable("QT_QPA_PLATFORM").toStdString()
                                    : Options.Platform;
  const char* EnvDisplay = std::getenv("DISPLAY");
  const std::string Display =
      Options.DisplayGiven ? Options.Display : std::string(EnvDisplay ? EnvDisplay : "");
  switch (app::ChoosePlatform(Requested, platform::X11DisplayReachable(Display.c_str()))) {
  case app::TPlatform::NoDisplay: {
    QCoreApplication Texts(argc, argv);
    platform::LoadTranslations();
    std::cerr << app::NoDisplayMessage(Display);
    return 2;
  }
  case app::TPlatform::Xcb:
    // Also on a Wayland desktop: XWayland has the hot key and the capture, Wayland has not.
    qputenv("QT_QPA_PLATFORM", "xcb");
    break;
  case app::TPlatform::AsIs:
    break;
  }

  platform::PrepareEnvironment(false);
  platform::InitFontConfig();
  TApplication App(argc, argv);
  platform::LoadTranslations();
  // Qt has taken its own options out; whatever is left is no option of anyone's.
  if (argc > 1) {
    std::cerr << app::UnknownArgumentMessage(argv[1]);
    return 2;
  }
  QCoreApplication::setApplicationVersion(QStringLiteral(BREVANT_VERSION));
  TForms Forms;
  // Closing the main window ends the program, whatever tool windows are still open.
  QObject::connect(fmMain, &TfmMain::Closed, &App, &QApplication::quit, Qt::QueuedConnection);
  ServeCaptureRequests(fmMain, Capture);
  fmMain->showMaximized();
  return App.exec();
}
