#include "TApplication.h"

#include <exception>

#include "dialogs.h"

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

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
    platform::ShowError(QStringLiteral("Unknown error"));
  }
}
