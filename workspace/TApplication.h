// The application object: an error thrown by any handler ends that action and is shown.
#pragma once

#include <QApplication>

class TApplication : public QApplication {
public:
  TApplication(int& Argc, char** Argv);
  bool notify(QObject* Receiver, QEvent* Event) override;
};
