// Helpers for the tests that need a real X server: other X clients as the other side, and
// waiting for them with deadlines while our own event loop keeps running.
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <chrono>
#include <functional>
#include <memory>

#include "bitmap.h"
#include "dialogs.h"
#include "fastdib.h"

namespace x11test {

inline bool OnX11() {
  return QGuiApplication::platformName() == "xcb";
}

// Keeps our event loop turning until Done() holds or the deadline passes.
inline bool WaitUntil(const std::function<bool()>& Done, int Milliseconds = 10000) {
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > Deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

struct TRun {
  bool Finished = false;
  int ExitCode = -1;
  QByteArray Out;
};

// Runs a program to its end while our event loop keeps turning (it may ask us for the
// clipboard meanwhile).
inline TRun RunProgram(const QString& Program, const QStringList& Args, int Milliseconds = 10000) {
  QProcess P;
  P.setProcessChannelMode(QProcess::SeparateChannels);
  P.start(Program, Args);
  TRun R;
  if (!P.waitForStarted(5000)) return R;
  R.Finished = WaitUntil([&] { return P.state() == QProcess::NotRunning; }, Milliseconds);
  if (!R.Finished) {
    P.kill();
    P.waitForFinished(2000);
    return R;
  }
  R.ExitCode = P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1;
  R.Out = P.readAllStandardOutput();
  return R;
}

// A program that runs in the background for the length of a test.
class TBackground {
public:
  TBackground(const QString& Program, const QStringList& Args) {
    FProcess.setStandardOutputFile(QProcess::nullDevice());
    FProcess.setStandardErrorFile(QProcess::nullDevice());
    FProcess.start(Program, Args);
    FProcess.waitForStarted(5000);
  }
  ~TBackground() {
    if (FProcess.state() != QProcess::NotRunning) {
      FProcess.terminate();
      if (!FProcess.waitForFinished(3000)) {
        FProcess.kill();
        FProcess.waitForFinished(3000);
      }
    }
  }
  TBackground(const TBackground&) = delete;
  TBackground& operator=(const TBackground&) = delete;
  bool Running() const { return FProcess.state() == QProcess::Running; }

private:
  QProcess FProcess;
};

// Another program started by the test itself, killed when the test ends.
struct TOtherProgram {
  QProcess Process;
  TOtherProgram() = default;
  TOtherProgram(const TOtherProgram&) = delete;
  TOtherProgram& operator=(const TOtherProgram&) = delete;
  ~TOtherProgram() {
    if (Process.state() != QProcess::NotRunning) {
      Process.kill();
      Process.waitForFinished(5000);
    }
  }
};

// The whole screen as the engine holds pictures.
inline funcs::TFastDIB GrabScreenDib() {
  platform::TBitmap Shot;
  Shot.SetImage(QGuiApplication::primaryScreen()->grabWindow(0).toImage());
  funcs::TFastDIB Screen;
  Screen.CopyFromBitmap(Shot);
  return Screen;
}

// The program's windows get a private home and settings folder, and their message and error
// boxes are collected instead of shown.
inline void UsePrivateHome(const QTemporaryDir& Home, QStringList& Messages) {
  qputenv("HOME", Home.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", Home.filePath(".config").toLocal8Bit());
  platform::DialogHooks().Message = [&Messages](const QString& T) { Messages << T; };
  platform::DialogHooks().Error = [&Messages](const QString& T) { Messages << T; };
}

// A title no other window carries.
inline QString UniqueTitle(const char* Prefix) {
  return QString(Prefix) + "-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// xlogo at a known place, shown, active and in front; its window id, or empty on failure.
inline QString ShowActiveWindow(std::unique_ptr<TBackground>& Client, const QString& Title,
                                const QString& Geometry) {
  Client = std::make_unique<TBackground>(
      "xlogo", QStringList{"-geometry", Geometry, "-title", Title, "-name", Title});
  TRun Found = RunProgram("xdotool", {"search", "--sync", "--onlyvisible", "--name", Title}, 10000);
  if (!Found.Finished || Found.ExitCode != 0) return {};
  const QString Id = QString::fromLatin1(Found.Out).split('\n', Qt::SkipEmptyParts).value(0);
  if (Id.isEmpty()) return {};
  RunProgram("xdotool", {"windowactivate", "--sync", Id}, 10000);
  const bool Active = WaitUntil(
      [&] {
        TRun A = RunProgram("xdotool", {"getactivewindow"}, 5000);
        return A.ExitCode == 0 && A.Out.trimmed() == Id.toLatin1();
      },
      10000);
  return Active ? Id : QString();
}

// The outer rectangle of a client window: its own geometry widened by the frame the window
// manager reports.
inline QRect FrameOf(const QString& Id) {
  const TRun Info = RunProgram("xwininfo", {"-id", Id});
  const TRun Extents = RunProgram("xprop", {"-id", Id, "_NET_FRAME_EXTENTS"});
  if (Info.ExitCode != 0 || Extents.ExitCode != 0) return {};
  const QString Text = QString::fromLatin1(Info.Out);
  const auto Field = [&Text](const char* Name) {
    const QRegularExpression Re(QString::fromLatin1(Name) + QStringLiteral(":\\s*(-?\\d+)"));
    return Re.match(Text).captured(1).toInt();
  };
  const QRect Client(Field("Absolute upper-left X"), Field("Absolute upper-left Y"), Field("Width"),
                     Field("Height"));
  // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
  const QStringList E = QString::fromLatin1(Extents.Out).section('=', 1).split(',');
  if (E.size() != 4) return Client;
  return Client.adjusted(-E[0].trimmed().toInt(), -E[2].trimmed().toInt(), E[1].trimmed().toInt(),
                         E[3].trimmed().toInt());
}

// The screen's pixels in a rectangle, read by another program.
inline QImage ScreenArea(const QRect& R) {
  const TRun Grab = RunProgram(
      "import", {"-window", "root", "-crop",
                 QStringLiteral("%1x%2+%3+%4").arg(R.width()).arg(R.height()).arg(R.x()).arg(R.y()),
                 "+repage", "png:-"});
  if (Grab.ExitCode != 0) return {};
  return QImage::fromData(Grab.Out, "PNG").convertToFormat(QImage::Format_RGB32);
}

// Pixels whose colour differs (the unused top byte of a 32-bit pixel does not count).
inline int DifferentPixels(const QImage& A, const QImage& B) {
  if (A.size() != B.size()) return A.width() * A.height();
  int N = 0;
  for (int Y = 0; Y < A.height(); ++Y)
    for (int X = 0; X < A.width(); ++X)
      if ((A.pixel(X, Y) & 0xFFFFFF) != (B.pixel(X, Y) & 0xFFFFFF)) ++N;
  return N;
}

} // namespace x11test
