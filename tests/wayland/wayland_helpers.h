// Helpers for the tests inside scripts/wayland-session.sh: a headless sway with XWayland and
// the screenshot portal on a private bus.
#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "../portal/portal_helpers.h"
#include "show_pattern.h"

namespace waylandtest {

using portaltest::WaitUntil;

// Why these tests cannot run here, or nothing.
inline QString NotOnTheWaylandDesktop() {
  if (qEnvironmentVariableIsEmpty("WAYLAND_SESSION_SH") ||
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    return QStringLiteral("needs scripts/wayland-session.sh");
  if (QGuiApplication::platformName() == QLatin1String("offscreen"))
    return QStringLiteral("needs a real platform (QT_QPA_PLATFORM=xcb)");
  return {};
}

struct TRun {
  int ExitCode = -1;
  QByteArray Out, Err;
};

inline TRun RunProgram(const QString& Program, const QStringList& Args,
                       const QProcessEnvironment& Env = QProcessEnvironment::systemEnvironment(),
                       int Milliseconds = 60000) {
  QProcess P;
  P.setProcessEnvironment(Env);
  P.start(Program, Args);
  TRun R;
  if (!WaitUntil([&] { return P.state() == QProcess::NotRunning; }, Milliseconds)) {
    P.kill();
    P.waitForFinished(2000);
    return R;
  }
  R.ExitCode = P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1;
  R.Out = P.readAllStandardOutput();
  R.Err = P.readAllStandardError();
  return R;
}

// The screen as the portal itself hands it out (through the session script's own client).
inline QImage PortalPicture() {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("portal.png"));
  const TRun R = RunProgram(QStringLiteral("bash"), {qEnvironmentVariable("WAYLAND_SESSION_SH"),
                                                     QStringLiteral("--portal-screenshot"), Path});
  if (R.ExitCode != 0) return {};
  return QImage(Path).convertToFormat(QImage::Format_RGB32);
}

namespace detail {
inline std::optional<QRect> FindNamed(const QJsonObject& Node, const QString& Name) {
  if (Node.value(QStringLiteral("name")).toString() == Name &&
      Node.contains(QStringLiteral("pid"))) {
    const QJsonObject R = Node.value(QStringLiteral("rect")).toObject();
    const QJsonObject W = Node.value(QStringLiteral("window_rect")).toObject();
    return QRect(R.value(QStringLiteral("x")).toInt() + W.value(QStringLiteral("x")).toInt(),
                 R.value(QStringLiteral("y")).toInt() + W.value(QStringLiteral("y")).toInt(),
                 W.value(QStringLiteral("width")).toInt(),
                 W.value(QStringLiteral("height")).toInt());
  }
  for (const char* Key : {"nodes", "floating_nodes"})
    for (const QJsonValue Child : Node.value(QLatin1String(Key)).toArray())
      if (auto Found = FindNamed(Child.toObject(), Name)) return Found;
  return std::nullopt;
}
} // namespace detail

// Where the compositor shows the window titled Name (its content), if it does.
inline std::optional<QRect> WindowOnScreen(const QString& Name) {
  const TRun R = RunProgram(QStringLiteral("swaymsg"), {"-t", "get_tree", "-r"});
  if (R.ExitCode != 0) return std::nullopt;
  return detail::FindNamed(QJsonDocument::fromJson(R.Out).object(), Name);
}

// Pixels whose colour differs.
inline int DifferentPixels(const QImage& A, const QImage& B) {
  if (A.size() != B.size()) return A.width() * A.height() + 1;
  int N = 0;
  for (int Y = 0; Y < A.height(); ++Y)
    for (int X = 0; X < A.width(); ++X)
      if ((A.pixel(X, Y) & 0xFFFFFF) != (B.pixel(X, Y) & 0xFFFFFF)) ++N;
  return N;
}

// wayland_show_pattern under a title, natively (Platform "wayland") or through XWayland ("xcb").
class TPatternWindow {
public:
  // Shows it and waits until the portal's picture holds it as painted: its place then, and
  // that picture in Screen.
  std::optional<QRect> Show(const QString& Title, const char* Platform, QImage& Screen) {
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(Platform));
    FProcess.setProcessEnvironment(Env);
    FProcess.start(QStringLiteral(BREVANT_BINARY_DIR "/tests/wayland_show_pattern"), {Title});
    std::optional<QRect> Place;
    const QImage Pattern = PatternPicture();
    const bool Shown = WaitUntil(
        [&] {
          Place = WindowOnScreen(Title);
          if (!Place || Place->size() != Pattern.size()) return false;
          Screen = PortalPicture();
          return !Screen.isNull() && DifferentPixels(Screen.copy(*Place), Pattern) == 0;
        },
        20000);
    return Shown ? Place : std::nullopt;
  }
  ~TPatternWindow() {
    if (FProcess.state() == QProcess::NotRunning) return;
    FProcess.terminate();
    FProcess.waitForFinished(3000);
  }

private:
  QProcess FProcess;
};

// Gives the window titled Title the keyboard focus.
inline bool Focus(const QString& Title) {
  return RunProgram(QStringLiteral("swaymsg"),
                    {QStringLiteral("[title=\"^%1$\"] focus").arg(Title)})
             .ExitCode == 0;
}

} // namespace waylandtest
