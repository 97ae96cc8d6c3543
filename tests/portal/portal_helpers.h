// A private session bus with a stand-in desktop portal on it, for the portal clients' tests.
#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <chrono>
#include <functional>
#include <memory>

namespace portaltest {

// Polls Done while the event loop runs; false when Milliseconds pass first.
inline bool WaitUntil(const std::function<bool()>& Done, int Milliseconds = 10000) {
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > Deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

// Why the stand-in cannot run here, or nothing.
inline QString MissingTools() {
  if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
    return QStringLiteral("dbus-daemon is not installed");
  QProcess Gi;
  Gi.start(QStringLiteral("/usr/bin/python3"), {"-c", "import gi"});
  if (!Gi.waitForFinished(10000) || Gi.exitCode() != 0)
    return QStringLiteral("python3-gi is not installed");
  return {};
}

// The test bus of this process (Qt keeps its first session bus for good), started before the
// first use of the session bus; see SharedBus.
class TTestBus {
public:
  bool Start() {
    FDaemon.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=" BREVANT_TEST_SOURCE "/portal/test-bus.conf"),
                   QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!FDaemon.waitForStarted(5000)) return false;
    if (!WaitUntil([this] { return FDaemon.canReadLine(); })) return false;
    Address = QString::fromUtf8(FDaemon.readLine()).trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", Address.toUtf8());
    return QDBusConnection::sessionBus().isConnected();
  }
  ~TTestBus() {
    FDaemon.terminate();
    FDaemon.waitForFinished(3000);
  }
  QString Address;

private:
  QProcess FDaemon;
};

inline bool SharedBusStarted() {
  static TTestBus* Bus = new TTestBus; // lives as long as the process and its connection
  static const bool Started = Bus->Start();
  return Started;
}

// portal_standin.py with Args, owning org.freedesktop.portal.Desktop on the test bus.
class TStandIn {
public:
  bool Start(const QStringList& Args) {
    FProcess.setProcessChannelMode(QProcess::SeparateChannels);
    FProcess.start(QStringLiteral("/usr/bin/python3"),
                   QStringList{QStringLiteral(BREVANT_TEST_SOURCE "/portal/portal_standin.py")} +
                       Args);
    return WaitUntil([this] {
      Read();
      return Lines.contains(QStringLiteral("ready"));
    });
  }
  // What it was asked so far, one line per call.
  QStringList Read() {
    while (FProcess.canReadLine())
      Lines << QString::fromUtf8(FProcess.readLine()).trimmed();
    return Lines;
  }
  // Ends it and waits until its name is free for the next test's.
  ~TStandIn() {
    FProcess.terminate();
    FProcess.waitForFinished(3000);
    WaitUntil([] {
      auto* Bus = QDBusConnection::sessionBus().interface();
      return !Bus || !Bus->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop"));
    });
  }
  QStringList Lines;

private:
  QProcess FProcess;
};

} // namespace portaltest
