// The desktop portal clients against a stand-in portal on a private session bus: the
// GlobalShortcuts backend of the hot keys, the screenshot backend of the capture, and what
// the main window makes of them.
#include <QClipboard>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>

#include "SingleInstance.h"
#include "TForms.h"
#include "TfmChild.h"
#include "TfmMain.h"
#include "capture.h"
#include "dialogs.h"
#include "funcs.h"
#include "hotkey.h"
#include "portal.h"
#include "portal_helpers.h"

using namespace portaltest;

namespace {

class PortalTest : public ::testing::Test {
protected:
  void SetUp() override {
    const QString Missing = MissingTools();
    // A skip returns from this function only, so a derived SetUp has to ask IsSkipped() before it
    // goes on.
    if (!Missing.isEmpty()) GTEST_SKIP() << Missing.toStdString();
    ASSERT_TRUE(SharedBusStarted());
    qputenv("BREVANT_PORTAL", "1");
    ASSERT_TRUE(Dir.isValid());
  }
  void TearDown() override { qunsetenv("BREVANT_PORTAL"); }

  // Tells the stand-in to emit Activated for Id (in the session it made, or in Session).
  void Press(const QString& Id, const QString& Session = {}) {
    // The call goes to the portal's own name and path, but to an interface that exists for the
    // tests.
    QDBusMessage Call =
        QDBusMessage::createMethodCall(platform::PortalService, platform::PortalPath,
                                       QStringLiteral("org.brevant.Test"), QStringLiteral("Press"));
    Call.setArguments({Id, Session});
    QDBusConnection::sessionBus().call(Call);
  }

  // A picture with no two equal rows or columns, as the portal's file.
  QString WriteScreen(QImage& Screen) {
    Screen = QImage(64, 48, QImage::Format_RGB32);
    // Red is 4 * X, at most 252, and green is 5 * Y, at most 235. Neither wraps, so a pixel's
    // colour tells its column and row, and a shifted copy cannot compare equal.
    for (int Y = 0; Y < Screen.height(); ++Y)
      for (int X = 0; X < Screen.width(); ++X)
        Screen.setPixel(X, Y, qRgb(X * 4, Y * 5, (X * Y) % 256));
    const QString Path = Dir.filePath(QStringLiteral("screen.png"));
    return Screen.save(Path) ? Path : QString();
  }

  TStandIn StandIn;
  QTemporaryDir Dir;
};

TEST_F(PortalTest, BindsShiftF9AndActivatedReachesTheHandler) {
  ASSERT_TRUE(StandIn.Start({}));
  auto Keys = platform::THotKeys::Create();
  // Empty means that no answer has come yet, which a plain bool could not tell from a refusal.
  std::optional<bool> Bound;
  QList<int> Pressed;
  // The watcher is set before Register, so an answer that comes early is not missed.
  Keys->WatchDesktopShortcuts([&](bool B) { Bound = B; });
  Keys->Register(1, Qt::ShiftModifier, Qt::Key_F9, [&](int Id) { Pressed << Id; });
  ASSERT_TRUE(WaitUntil([&] { return Bound.has_value(); }));
  EXPECT_TRUE(*Bound);
  EXPECT_TRUE(StandIn.Read().contains(QStringLiteral("BindShortcuts hotkey1 SHIFT+F9")))
      << StandIn.Lines.join('|').toStdString();

  // A press in somebody else's session is not ours.
  Press(QStringLiteral("hotkey1"), QStringLiteral("/org/freedesktop/portal/desktop/session/x/y"));
  // The foreign press was sent first and messages from one sender keep their order. Once this
  // press has arrived the other one has been dealt with, so exactly one entry proves that it was
  // ignored.
  Press(QStringLiteral("hotkey1"));
  ASSERT_TRUE(WaitUntil([&] { return !Pressed.isEmpty(); }));
  EXPECT_EQ(Pressed, QList<int>{1});

  // Unregistering ends the session: no more presses.
  Keys->Unregister(1);
  ASSERT_TRUE(WaitUntil([&] { return StandIn.Read().contains(QStringLiteral("Close")); }));
}

TEST_F(PortalTest, NoGlobalShortcutsPortalIsReported) {
  ASSERT_TRUE(StandIn.Start({QStringLiteral("--no-shortcuts")}));
  auto Keys = platform::THotKeys::Create();
  std::optional<bool> Bound;
  Keys->WatchDesktopShortcuts([&](bool B) { Bound = B; });
  // The result is false right away, while the watcher's answer is waited for separately below.
  EXPECT_FALSE(Keys->Register(1, Qt::ShiftModifier, Qt::Key_F9, [](int) {}));
  ASSERT_TRUE(WaitUntil([&] { return Bound.has_value(); }));
  EXPECT_FALSE(*Bound);
}

TEST_F(PortalTest, ScreenshotPortalPictureIsTheScreen) {
  QImage Screen;
  const QString Path = WriteScreen(Screen);
  ASSERT_FALSE(Path.isEmpty());
  ASSERT_TRUE(StandIn.Start({QStringLiteral("--screenshot"), Path}));
  auto Capture = platform::TScreenCapture::Create();
  // The screen's size is taken from the portal's picture, here 64 x 48.
  EXPECT_EQ(Capture->ScreenRect(), QRect(0, 0, 64, 48));
  // Without X11 the window in front is not known.
  EXPECT_FALSE(Capture->KnownForegroundWindow().has_value());
  platform::TBitmap Part;
  // Only 4 columns and 8 rows of this area lie on the 64 x 48 screen. Pixel (3,7) of the part is
  // the screen's last one, (63,47); (4,7) would be column 64 and is already outside.
  Capture->GrabArea(QRect(60, 40, 10, 10), Part);
  ASSERT_EQ(Part.Image().size(), QSize(10, 10));
  EXPECT_EQ(Part.Image().pixel(3, 7), Screen.pixel(63, 47));
  EXPECT_EQ(Part.Image().pixel(4, 7) & 0xFFFFFF, 0u) << "off the screen is black";
  EXPECT_TRUE(StandIn.Read().contains(QStringLiteral("Screenshot interactive=False")));

  platform::TBitmap Whole;
  // With the window in front unknown, the capture falls back to the whole screen and says so in
  // WindowKnown.
  const funcs::TCaptureResult Got = funcs::CaptureActiveWindow(Whole);
  EXPECT_FALSE(Got.WindowKnown);
  EXPECT_FALSE(Got.OnlyX11Windows);
  EXPECT_EQ(Whole.Image().convertToFormat(QImage::Format_RGB32), Screen);
}

struct TFailure {
  const char* Name;
  const char* Mode;
  const char* Message;
};

// Test names show the row's name, not its bytes.
void PrintTo(const TFailure& Row, std::ostream* Out) {
  *Out << Row.Name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from PortalTest.
class PortalFailureTest : public PortalTest, public ::testing::WithParamInterface<TFailure> {};

TEST_P(PortalFailureTest, CaptureSaysWhy) {
  ASSERT_TRUE(StandIn.Start({QString::fromLatin1(GetParam().Mode)}));
  auto Capture = platform::TScreenCapture::Create();
  try {
    Capture->ScreenRect();
    // Reached only when ScreenRect did not throw.
    FAIL() << "no error";
  } catch (const std::runtime_error& E) {
    EXPECT_NE(std::string(E.what()).find(GetParam().Message), std::string::npos) << E.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PortalFailureTest,
    ::testing::Values(TFailure{"Refused", "--refuse",
                               "cannot capture the screen: the screenshot portal refused"},
                      TFailure{"Missing", "--no-screenshot",
                               "the screenshot portal (org.freedesktop.portal.Screenshot) is not "
                               "available"}),
    [](const ::testing::TestParamInfo<TFailure>& Info) { return std::string(Info.param.Name); });

TEST_F(PortalTest, NoAnswerEndsAtTheTimeout) {
  ASSERT_TRUE(StandIn.Start({QStringLiteral("--silent")}));
  const platform::TPortalResponse R =
      platform::PortalRequestAndWait(QStringLiteral("org.freedesktop.portal.Screenshot"),
                                     QStringLiteral("Screenshot"), {QString(), QVariantMap()}, 300);
  EXPECT_EQ(R.Status, platform::TPortalResponse::TimedOut);
  EXPECT_FALSE(R.Error.isEmpty());
}

TEST_F(PortalTest, NoPortalAtAll) {
  const platform::TPortalResponse R = platform::PortalRequestAndWait(
      QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"),
      {QString(), QVariantMap()}, 5000);
  EXPECT_EQ(R.Status, platform::TPortalResponse::Missing);
}

class PortalMainWindowTest : public PortalTest {
protected:
  void SetUp() override {
    PortalTest::SetUp();
    if (IsSkipped()) return;
    // Home and configuration point into the temporary directory before any form exists, which
    // keeps the user's own settings out of the test.
    qputenv("HOME", Dir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", Dir.filePath(".config").toLocal8Bit());
    // The hooks stand in for the dialogs and collect their texts. They capture this fixture, so
    // TearDown has to take them out again.
    platform::DialogHooks().Message = [this](const QString& T) { Messages << T; };
    platform::DialogHooks().Error = [this](const QString& T) { Messages << T; };
  }
  void TearDown() override {
    // The forms go first, while the hooks they may still call are in place and the portal variable
    // is still set.
    Forms.reset();
    platform::DialogHooks() = {};
    PortalTest::TearDown();
  }
  // Null until the window has made the label, which happens once the answer about desktop
  // shortcuts is in; tests check the pointer before using it.
  QLabel* Hint() const { return fmMain->findChild<QLabel*>(QStringLiteral("lbCaptureCommand")); }

  std::unique_ptr<TForms> Forms;
  QStringList Messages;
};

TEST_F(PortalMainWindowTest, WithoutGlobalShortcutsTheWindowNamesTheCaptureCommand) {
  ASSERT_TRUE(StandIn.Start({QStringLiteral("--no-shortcuts")}));
  Forms = std::make_unique<TForms>();
  fmMain->show();
  // isVisibleTo asks whether the label would show when the window does, so the state of the window
  // itself plays no part.
  ASSERT_TRUE(WaitUntil([this] { return Hint() && Hint()->isVisibleTo(fmMain); }));
  EXPECT_NE(Hint()->text().indexOf(QStringLiteral("\"brevant-tool --capture\"")), -1);
  EXPECT_EQ(Hint()->accessibleName(), QStringLiteral("Capture command"));
}

TEST_F(PortalMainWindowTest, ActivatedOpensScreenShot1WithTheWholeScreen) {
  QImage Screen;
  const QString Path = WriteScreen(Screen);
  ASSERT_TRUE(StandIn.Start({QStringLiteral("--screenshot"), Path}));
  Forms = std::make_unique<TForms>();
  fmMain->show();
  // A press makes sense only once the shortcut is bound, so the test waits for the bind request
  // and then for the answer before it presses.
  ASSERT_TRUE(WaitUntil([this] {
    return StandIn.Read().contains(QStringLiteral("BindShortcuts hotkey1 SHIFT+F9"));
  }));
  // The desktop shortcut is there: the answer makes the hint, hidden.
  ASSERT_TRUE(WaitUntil([this] { return Hint() != nullptr; }));
  EXPECT_FALSE(Hint()->isVisibleTo(fmMain));

  Press(QStringLiteral("hotkey1"));
  // The windows go while the portal reads the screen and come back afterwards.
  ASSERT_TRUE(WaitUntil([] { return !fmMain->isVisible(); }));
  ASSERT_TRUE(WaitUntil([] { return fmMain->ChildCount() == 1 && fmMain->isVisible(); }));
  TfmChild* W = fmMain->ActiveChild();
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->windowTitle(), QStringLiteral("ScreenShot 1"));
  // Images of different formats may compare unequal, so the capture is brought to the format of
  // the expected picture.
  EXPECT_EQ(W->Screenshot().Image().convertToFormat(QImage::Format_RGB32), Screen);
  EXPECT_EQ(fmMain->statusBar()->currentMessage(),
            QStringLiteral("The window in front is not known on this Wayland desktop: the whole "
                           "screen was captured."));
  // Falling back to the whole screen is a note in the status bar, not an error that needs a
  // dialog.
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

TEST_F(PortalMainWindowTest, ARefusedCaptureIsReportedAndOpensNothing) {
  ASSERT_TRUE(StandIn.Start({QStringLiteral("--refuse")}));
  Forms = std::make_unique<TForms>();
  fmMain->show();
  QString Outcome;
  fmMain->CaptureNow([&](const QString& O) { Outcome = O; });
  // The outcome arrives through the callback, and the window must be back as well: a refused
  // capture may not leave it hidden.
  ASSERT_TRUE(WaitUntil([&] { return !Outcome.isEmpty() && fmMain->isVisible(); }));
  EXPECT_TRUE(Outcome.startsWith(QStringLiteral("error cannot capture the screen")))
      << Outcome.toStdString();
  EXPECT_EQ(fmMain->ChildCount(), 0);
  // An assertion, because the next line reads the first message.
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("refused"))) << Messages[0].toStdString();
}

TEST_F(PortalMainWindowTest, ACaptureCommandThatFailsSaysWhyAndExits1) {
  ASSERT_TRUE(StandIn.Start({QStringLiteral("--refuse")}));
  QTemporaryDir Runtime;
  ASSERT_TRUE(Runtime.isValid());
  // Set before requests are served. The command started below inherits the variable, so both
  // processes use the same private directory.
  qputenv("XDG_RUNTIME_DIR", Runtime.path().toLocal8Bit());
  Forms = std::make_unique<TForms>();
  ServeCaptureRequests(fmMain, false);
  fmMain->show();

  QProcess Command;
  Command.start(QStringLiteral(BREVANT_BINARY_DIR "/app/brevant-tool"), {"--capture"});
  // Polling keeps this process's event loop running, which it needs to answer the command.
  // QProcess::waitForFinished would block it, and the command would wait for a reply that could
  // not be sent.
  ASSERT_TRUE(WaitUntil([&] { return Command.state() == QProcess::NotRunning; }, 30000));
  EXPECT_EQ(Command.exitCode(), 1);
  EXPECT_TRUE(Command.readAllStandardError().startsWith(
      "brevant-tool: cannot capture the screen: the screenshot portal refused"));
  EXPECT_EQ(fmMain->ChildCount(), 0);
  qunsetenv("XDG_RUNTIME_DIR");
}

TEST_F(PortalMainWindowTest, AnAllBlackPictureOnAWaylandDesktopIsCalledSo) {
  ASSERT_TRUE(StandIn.Start({QStringLiteral("--no-shortcuts")}));
  // The note is about Wayland desktops, so the session type is set before the forms are created.
  qputenv("XDG_SESSION_TYPE", "wayland");
  Forms = std::make_unique<TForms>();
  fmMain->show();
  const QString Note = QStringLiteral(
      "The picture is all black: on a Wayland desktop X11 (XWayland) sees only the windows of "
      "X11 programs and reads the rest of the screen as black.");
  QImage Picture(30, 20, QImage::Format_RGB32);
  Picture.fill(Qt::black);
  QGuiApplication::clipboard()->setImage(Picture);
  fmMain->mmCopyCBClick();
  EXPECT_EQ(fmMain->statusBar()->currentMessage(), Note);

  // Cleared so that the empty message expected below cannot be confused with the note from the
  // first picture.
  fmMain->statusBar()->clearMessage();
  // The smallest step away from black, one unit of blue in the very last pixel: enough for the
  // picture not to count as all black.
  Picture.setPixel(29, 19, qRgb(0, 0, 1));
  QGuiApplication::clipboard()->setImage(Picture);
  fmMain->mmCopyCBClick();
  // Both pictures opened a window; the note on the black one does not stop it from being shown.
  EXPECT_EQ(fmMain->ChildCount(), 2);
  EXPECT_TRUE(fmMain->statusBar()->currentMessage().isEmpty());
  qunsetenv("XDG_SESSION_TYPE");
}

} // namespace
