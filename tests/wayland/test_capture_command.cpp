// brevant-tool --capture on a Wayland desktop: the running program captures the screen as
// Shift+F9 does, its own windows out of the picture; with none running, the command starts it.
#include <QLocalSocket>
#include <QStatusBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "SingleInstance.h"
#include "TForms.h"
#include "TfmChild.h"
#include "TfmMain.h"
#include "dialogs.h"
#include "wayland_helpers.h"

using namespace waylandtest;

namespace {

const QString ToolProgram = QStringLiteral(BREVANT_BINARY_DIR "/app/brevant-tool");

class CaptureCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    const QString Why = NotOnTheWaylandDesktop();
    if (!Why.isEmpty()) GTEST_SKIP() << Why.toStdString();
    ASSERT_TRUE(Home.isValid());
    qputenv("HOME", Home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", Home.filePath(".config").toLocal8Bit());
    platform::DialogHooks().Message = [this](const QString& T) { Messages << T; };
    platform::DialogHooks().Error = [this](const QString& T) { Messages << T; };
  }
  void TearDown() override {
    Forms.reset();
    platform::DialogHooks() = {};
  }

  QTemporaryDir Home;
  std::unique_ptr<TForms> Forms;
  QStringList Messages;
};

struct TFront {
  const char* Name;
  const char* Platform; // of the program in front
  bool Known;           // XWayland knows the X11 program's window, not a Wayland one's
};

// Test names show the row's name, not its bytes.
void PrintTo(const TFront& Row, std::ostream* Out) {
  *Out << Row.Name;
}

class CaptureCommandFrontTest : public CaptureCommandTest,
                                public ::testing::WithParamInterface<TFront> {};

TEST_P(CaptureCommandFrontTest, TheRunningProgramOpensScreenShot1) {
  // The screen before the program shows any window.
  TPatternWindow Front;
  const QString Title = QStringLiteral("brevant-front-%1").arg(GetParam().Name);
  QImage Screen;
  const std::optional<QRect> Place = Front.Show(Title, GetParam().Platform, Screen);
  ASSERT_TRUE(Place.has_value());

  Forms = std::make_unique<TForms>();
  ServeCaptureRequests(fmMain, false);
  fmMain->showMaximized();
  ASSERT_TRUE(WaitUntil([] { return fmMain->isVisible(); }));
  ASSERT_TRUE(Focus(Title));

  QProcess Command;
  Command.start(ToolProgram, {QStringLiteral("--capture")});
  ASSERT_TRUE(WaitUntil([&] { return Command.state() == QProcess::NotRunning; }, 60000));
  EXPECT_EQ(Command.exitCode(), 0) << Command.readAllStandardError().toStdString();

  ASSERT_EQ(fmMain->ChildCount(), 1);
  TfmChild* W = fmMain->ActiveChild();
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->windowTitle(), QStringLiteral("ScreenShot 1"));
  const QString Note = QStringLiteral(
      "The window in front is not known on this Wayland desktop: the whole screen was captured.");
  if (GetParam().Known) {
    EXPECT_EQ(DifferentPixels(W->Screenshot().Image(), PatternPicture()), 0);
    EXPECT_NE(fmMain->statusBar()->currentMessage(), Note);
  } else {
    // The whole screen, without the program's own windows.
    EXPECT_EQ(DifferentPixels(W->Screenshot().Image(), Screen), 0);
    EXPECT_EQ(fmMain->statusBar()->currentMessage(), Note);
  }
  EXPECT_TRUE(fmMain->isVisible()) << "the windows come back";
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programs, CaptureCommandFrontTest,
                         ::testing::Values(TFront{"Wayland", "wayland", false},
                                           TFront{"X11", "xcb", true}),
                         [](const ::testing::TestParamInfo<TFront>& Info) {
                           return std::string(Info.param.Name);
                         });

TEST_F(CaptureCommandTest, WithNoProgramRunningTheCommandStartsItAndItCaptures) {
  QProcess Tool;
  Tool.start(ToolProgram, {QStringLiteral("--capture")});
  ASSERT_TRUE(Tool.waitForStarted(10000));
  // The started program serves later commands: its answer names the next screenshot, so the
  // first one was taken.
  QByteArray Reply;
  ASSERT_TRUE(WaitUntil(
      [&] {
        QLocalSocket Socket;
        Socket.connectToServer(TSingleInstance::SocketPath());
        if (!Socket.waitForConnected(1000)) return false;
        Socket.write("capture\n");
        while (!Reply.endsWith('\n') && Socket.waitForReadyRead(30000))
          Reply += Socket.readAll();
        return true;
      },
      30000));
  EXPECT_EQ(Reply, QByteArray("ok ScreenShot 2\n"));
  Tool.terminate();
  Tool.waitForFinished(5000);
}

} // namespace

namespace {

struct TNoPortalFront {
  const char* Name;
  const char* Platform; // of the program in front
  const char* Reply;    // how the answer starts
};

void PrintTo(const TNoPortalFront& Row, std::ostream* Out) {
  *Out << Row.Name;
}

class CaptureWithoutPortalTest : public CaptureCommandTest,
                                 public ::testing::WithParamInterface<TNoPortalFront> {};

// Without the portal there is no picture to pass off: a Wayland program's window is not X11's,
// and this desktop's XWayland reads even an X11 program's window as black. (Where XWayland
// shows X11 windows, the one in front is captured with a note.)
TEST_P(CaptureWithoutPortalTest, TakesOnlyWhatX11Sees) {
  TPatternWindow Front;
  const QString Title = QStringLiteral("brevant-noportal-%1").arg(GetParam().Name);
  QImage Screen;
  ASSERT_TRUE(Front.Show(Title, GetParam().Platform, Screen).has_value());

  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
             QStringLiteral("unix:path=") + Home.filePath(QStringLiteral("no-bus")));
  QProcess Tool;
  Tool.setProcessEnvironment(Env);
  Tool.start(ToolProgram, {});
  ASSERT_TRUE(Tool.waitForStarted(10000));
  ASSERT_TRUE(WaitUntil(
      [] {
        QLocalSocket Probe;
        Probe.connectToServer(TSingleInstance::SocketPath());
        return Probe.waitForConnected(500);
      },
      30000));
  // The program's own window comes up in front: give the focus back.
  WaitUntil([] { return false; }, 500);
  ASSERT_TRUE(Focus(Title));

  QLocalSocket Socket;
  Socket.connectToServer(TSingleInstance::SocketPath());
  ASSERT_TRUE(Socket.waitForConnected(5000));
  Socket.write("capture\n");
  QByteArray Reply;
  while (!Reply.endsWith('\n') && Socket.waitForReadyRead(30000))
    Reply += Socket.readAll();
  EXPECT_TRUE(Reply.startsWith(GetParam().Reply)) << Reply.toStdString();
  Tool.terminate();
  Tool.waitForFinished(5000);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, CaptureWithoutPortalTest,
    ::testing::Values(TNoPortalFront{"X11", "xcb",
                                     "error cannot capture the screen: the screenshot portal "
                                     "(org.freedesktop.portal.Screenshot) is not available"},
                      TNoPortalFront{"Wayland", "wayland",
                                     "error cannot capture the screen: the screenshot portal "
                                     "(org.freedesktop.portal.Screenshot) is not available"}),
    [](const ::testing::TestParamInfo<TNoPortalFront>& Info) {
      return std::string(Info.param.Name);
    });

} // namespace
