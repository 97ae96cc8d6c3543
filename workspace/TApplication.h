// The application object: an error thrown by any handler ends that action and is shown.
#pragma once

#include <QApplication>
#include <utility>

class TApplication : public QApplication {
public:
  TApplication(int& Argc, char** Argv);
  bool notify(QObject* Receiver, QEvent* Event) override;
};

// Shows the exception being handled in an error box; call only inside a catch block.
void ShowCurrentException();

// Runs a handler so that what it throws ends only that action. Qt's widget code is built
// without exceptions, so an error must not unwind through it: every handler called from a Qt
// event or signal goes through here.
template <class F> void RunGuarded(F&& Fn) {
  try {
    std::forward<F>(Fn)();
  } catch (...) {
    ShowCurrentException();
  }
}
