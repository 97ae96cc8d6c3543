#include "SingleInstance.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <cstring>
#include <iostream>

#include "TApplication.h"
#include "TfmMain.h"

namespace {

constexpr char CaptureRequest[] = "capture\n";
// The capture may wait for the desktop to ask the user first.
constexpr int ReplyTimeoutMs = 120000;
constexpr int ConnectTimeoutMs = 5000;
// A request is one short line; anything longer is not ours.
constexpr qint64 MaxRequestBytes = 64;

} // namespace

TSingleInstance::TSingleInstance(TCapture Capture, QObject* Parent)
    : QObject(Parent), FCapture(std::move(Capture)) {}

QString TSingleInstance::SocketPath() {
  // Qt checks that the folder is ours and private (or makes a private one); a shared folder
  // such as /tmp would let another user answer in our place, so without it there is none.
  const QString Dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return Dir.isEmpty() ? QString() : Dir + QStringLiteral("/brevant-tool.socket");
}

bool TSingleInstance::Listen() {
  const QString Path = SocketPath();
  if (Path.isEmpty()) return false;
  {
    // A socket nobody answers on is left over from a program that ended without cleaning up.
    QLocalSocket Probe;
    Probe.connectToServer(Path);
    if (Probe.waitForConnected(ConnectTimeoutMs)) return false;
  }
  FServer = new QLocalServer(this);
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  if (!FServer->listen(Path)) {
    QLocalServer::removeServer(Path);
    if (!FServer->listen(Path)) {
      delete FServer;
      FServer = nullptr;
      return false;
    }
  }
  connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::Serve);
  return true;
}

void TSingleInstance::Serve() {
  while (QLocalSocket* Raw = FServer->nextPendingConnection()) {
    QPointer<QLocalSocket> Socket(Raw);
    connect(Raw, &QLocalSocket::disconnected, Raw, &QObject::deleteLater);
    connect(Raw, &QLocalSocket::readyRead, this, [this, Socket] {
      if (!Socket) return;
      if (!Socket->canReadLine()) {
        if (Socket->bytesAvailable() > MaxRequestBytes) Socket->disconnectFromServer();
        return;
      }
      const QByteArray Line = Socket->readLine(MaxRequestBytes);
      if (Line != CaptureRequest) {
        Socket->write("error unknown request\n");
        Socket->disconnectFromServer();
        return;
      }
      FCapture([Socket](const QString& Outcome) {
        if (!Socket) return;
        Socket->write(Outcome.toUtf8().replace('\n', ' ') + '\n');
        Socket->disconnectFromServer();
      });
    });
  }
}

bool TakeCaptureOption(int& Argc, char** Argv) {
  bool Found = false;
  int Kept = 1;
  for (int I = 1; I < Argc; ++I) {
    if (std::strcmp(Argv[I], "--capture") == 0)
      Found = true;
    else
      Argv[Kept++] = Argv[I];
  }
  if (Kept < Argc) Argv[Kept] = nullptr;
  Argc = Kept;
  return Found;
}

std::optional<int> ForwardCaptureRequest() {
  const QString Path = TSingleInstance::SocketPath();
  if (Path.isEmpty()) return std::nullopt;
  QLocalSocket Socket;
  Socket.connectToServer(Path);
  if (!Socket.waitForConnected(ConnectTimeoutMs)) return std::nullopt;
  Socket.write(CaptureRequest);
  Socket.waitForBytesWritten(ConnectTimeoutMs);
  QByteArray Reply;
  while (!Reply.endsWith('\n') && Reply.size() < 4096 && Socket.waitForReadyRead(ReplyTimeoutMs))
    Reply += Socket.readAll();
  if (Reply.startsWith("ok")) return 0;
  Reply = Reply.trimmed();
  if (Reply.startsWith("error ")) Reply.remove(0, 6);
  std::cerr << "brevant-tool: "
            << (Reply.isEmpty() ? QCoreApplication::translate("SingleInstance",
                                                              "the running program did not answer")
                                      .toStdString()
                                : Reply.toStdString())
            << std::endl;
  return 1;
}

void ServeCaptureRequests(TfmMain* Main, bool CaptureAtStart) {
  auto* Instance = new TSingleInstance(
      [Main](TSingleInstance::TReply Reply) {
        RunGuarded([&] { Main->CaptureNow(std::move(Reply)); });
      },
      Main);
  Instance->Listen();
  if (CaptureAtStart)
    // Once the window is up and the start-up file is open, as if Shift+F9 came then.
    QTimer::singleShot(0, Main, [Main] { RunGuarded([Main] { Main->CaptureNow({}); }); });
}
