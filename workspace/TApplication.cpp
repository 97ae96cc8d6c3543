#include "TApplication.h"

#include <exception>

#include "appicon.h"
#include "dialogs.h"

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {
  // Every window of the program, tools included, shows its own icon; the desktop finds the
  // menu entry by this name.
  setWindowIcon(platform::AppIcon());
  setDesktopFileName(platform::AppId());
}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
  try {
    return QApplication::notify(Receiver, Event);
  } catch (...) {
    ShowCurrentException();
    return false;
  }
}

void ShowCurrentException() {
  try {
    throw;
  } catch (const std::exception& E) {
    platform::ShowError(QString::fromUtf8(E.what()));
  } catch (...) {
    // No Q_OBJECT here, hence the explicit context.
    platform::ShowError(QCoreApplication::translate("TApplication", "Unknown error"));
  }
}
