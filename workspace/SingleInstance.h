// One running program per user. `brevant-tool --capture` asks it to capture now, as Shift+F9
// does, through a local socket in the user's runtime folder (no other user may enter it); with
// none running, the program starts and captures once its window is up.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QLocalServer;
class TfmMain;

class TSingleInstance : public QObject {
  Q_OBJECT
public:
  // Reply takes "ok TITLE" (the screenshot window opened) or "error MESSAGE".
  using TReply = std::function<void(const QString& Outcome)>;
  using TCapture = std::function<void(TReply Reply)>;

  TSingleInstance(TCapture Capture, QObject* Parent);
  // Serves the capture requests unless another instance already does: false then.
  bool Listen();

  // $XDG_RUNTIME_DIR/brevant-tool.socket (in Qt's private fallback folder when it is not
  // set); empty when there is no private folder.
  static QString SocketPath();

private:
  void Serve();

  TCapture FCapture;
  QLocalServer* FServer = nullptr;
};

// For main(): takes --capture out of the arguments (it is no option of Qt's); whether it was
// there.
bool TakeCaptureOption(int& Argc, char** Argv);
// Asks the running program to capture and returns the exit code; none when no program runs
// (then this one starts).
std::optional<int> ForwardCaptureRequest();
// For main(), once the main window exists: serves the requests and, with CaptureAtStart,
// captures as soon as the window is shown.
void ServeCaptureRequests(TfmMain* Main, bool CaptureAtStart);
