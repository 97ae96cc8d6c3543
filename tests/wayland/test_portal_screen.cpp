// On a Wayland desktop the screen is read through the screenshot portal: brevant-find
// --screen finds a pattern cut from a known window, of an X11 program (XWayland) and of a
// native Wayland one, where the compositor shows it; without the portal it says why.
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

#include "capture.h"
#include "show_pattern.h"
#include "wayland_helpers.h"

using namespace waylandtest;

namespace {

const QString FindProgram = QStringLiteral(BREVANT_BINARY_DIR "/cli/brevant-find");

struct TWindowKind {
  const char* Name;
  const char* Platform; // QT_QPA_PLATFORM of the window's program
};

// Test names show the row's name, not its bytes.
void PrintTo(const TWindowKind& Row, std::ostream* Out) {
  *Out << Row.Name;
}

class PortalScreenTest : public ::testing::TestWithParam<TWindowKind> {
protected:
  void SetUp() override {
    const QString Why = NotOnTheWaylandDesktop();
    if (!Why.isEmpty()) GTEST_SKIP() << Why.toStdString();
    ASSERT_TRUE(Dir.isValid());
  }
  QTemporaryDir Dir;
  TPatternWindow Window;
};

TEST_P(PortalScreenTest, FindsAPatternCutFromTheWindowWhereTheCompositorShowsIt) {
  const QString Title = QStringLiteral("brevant-%1").arg(QString::fromLatin1(GetParam().Name));
  QImage Screen;
  const std::optional<QRect> Place = Window.Show(Title, GetParam().Platform, Screen);
  ASSERT_TRUE(Place.has_value()) << "the window did not show as painted";

  // The screen through our backend is the portal's picture, pixel for pixel.
  auto Capture = platform::TScreenCapture::Create();
  ASSERT_EQ(Capture->ScreenRect(), Screen.rect());
  platform::TBitmap Grab;
  Capture->GrabArea(Screen.rect(), Grab);
  EXPECT_EQ(DifferentPixels(Grab.Image(), Screen), 0);

  const QRect Cut(Place->x() + 37, Place->y() + 21, 40, 30);
  const QString PatternFile = Dir.filePath(QStringLiteral("pattern.bmp"));
  ASSERT_TRUE(Screen.copy(Cut).convertToFormat(QImage::Format_RGB888).save(PatternFile, "BMP"));
  const TRun Find =
      RunProgram(FindProgram, {QStringLiteral("image"), PatternFile, QStringLiteral("--screen")});
  EXPECT_EQ(Find.ExitCode, 0) << Find.Err.toStdString();
  EXPECT_EQ(QString::fromLatin1(Find.Out).trimmed(),
            QStringLiteral("%1,%2,40,30").arg(Cut.x()).arg(Cut.y()));
}

INSTANTIATE_TEST_SUITE_P(Programs, PortalScreenTest,
                         ::testing::Values(TWindowKind{"X11", "xcb"},
                                           TWindowKind{"Wayland", "wayland"}),
                         [](const ::testing::TestParamInfo<TWindowKind>& Info) {
                           return std::string(Info.param.Name);
                         });

struct TNoPortal {
  const char* Name;
  bool Bus; // a session bus without the portal, else none at all
};

// Test names show the row's name, not its bytes.
void PrintTo(const TNoPortal& Row, std::ostream* Out) {
  *Out << Row.Name;
}

class NoPortalTest : public ::testing::TestWithParam<TNoPortal> {
protected:
  void SetUp() override {
    const QString Why = NotOnTheWaylandDesktop();
    if (!Why.isEmpty()) GTEST_SKIP() << Why.toStdString();
    ASSERT_TRUE(Dir.isValid());
  }
  void TearDown() override {
    Daemon.terminate();
    Daemon.waitForFinished(3000);
  }
  QString BusAddress() {
    if (!GetParam().Bus)
      return QStringLiteral("unix:path=") + Dir.filePath(QStringLiteral("no-bus"));
    Daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--config-file=" BREVANT_TEST_SOURCE "/portal/test-bus.conf"),
                  QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!WaitUntil([this] { return Daemon.canReadLine(); })) return {};
    return QString::fromUtf8(Daemon.readLine()).trimmed();
  }
  QTemporaryDir Dir;
  QProcess Daemon;
};

TEST_P(NoPortalTest, ScreenSaysSoAndExits2) {
  const QString PatternFile = Dir.filePath(QStringLiteral("pattern.bmp"));
  ASSERT_TRUE(PatternPicture()
                  .copy(0, 0, 8, 8)
                  .convertToFormat(QImage::Format_RGB888)
                  .save(PatternFile, "BMP"));
  const QString Address = BusAddress();
  ASSERT_FALSE(Address.isEmpty());
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), Address);
  const TRun Find = RunProgram(
      FindProgram, {QStringLiteral("image"), PatternFile, QStringLiteral("--screen")}, Env);
  EXPECT_EQ(Find.ExitCode, 2);
  EXPECT_TRUE(Find.Out.trimmed().isEmpty());
  const QString Err = QString::fromUtf8(Find.Err);
  EXPECT_TRUE(Err.startsWith(
      QStringLiteral("brevant-find: cannot capture the screen: the screenshot portal "
                     "(org.freedesktop.portal.Screenshot) is not available")))
      << Err.toStdString();
  EXPECT_NE(Err.indexOf(QStringLiteral("X11 sees only the windows of X11 programs")), -1);
  EXPECT_EQ(Err.count(u'\n'), 1) << "one line";
}

INSTANTIATE_TEST_SUITE_P(Buses, NoPortalTest,
                         ::testing::Values(TNoPortal{"NoBus", false},
                                           TNoPortal{"BusWithoutPortal", true}),
                         [](const ::testing::TestParamInfo<TNoPortal>& Info) {
                           return std::string(Info.param.Name);
                         });

} // namespace

namespace {

// With the portal set aside, X11 alone reads the screen here: XWayland's black is no picture.
TEST(XWaylandScreenTest, IsNotPassedOffAsTheScreen) {
  const QString Why = NotOnTheWaylandDesktop();
  if (!Why.isEmpty()) GTEST_SKIP() << Why.toStdString();
  QTemporaryDir Dir;
  const QString PatternFile = Dir.filePath(QStringLiteral("pattern.bmp"));
  ASSERT_TRUE(PatternPicture()
                  .copy(0, 0, 8, 8)
                  .convertToFormat(QImage::Format_RGB888)
                  .save(PatternFile, "BMP"));
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert(QStringLiteral("BREVANT_PORTAL"), QStringLiteral("0"));
  const TRun Find = RunProgram(
      FindProgram, {QStringLiteral("image"), PatternFile, QStringLiteral("--screen")}, Env);
  EXPECT_EQ(Find.ExitCode, 2);
  EXPECT_TRUE(QString::fromUtf8(Find.Err).startsWith(
      QStringLiteral("brevant-find: --screen: on a Wayland desktop X11 (XWayland) sees only the "
                     "windows of X11 programs")))
      << Find.Err.toStdString();
}

} // namespace

namespace {

// An all-black picture on the clipboard is what an X11 grab of a Wayland desktop gives.
TEST(XWaylandClipboardTest, AnAllBlackPictureIsNotPassedOff) {
  const QString Why = NotOnTheWaylandDesktop();
  if (!Why.isEmpty()) GTEST_SKIP() << Why.toStdString();
  QTemporaryDir Dir;
  const QString PatternFile = Dir.filePath(QStringLiteral("pattern.bmp"));
  const QString BlackFile = Dir.filePath(QStringLiteral("black.png"));
  QImage Black(64, 48, QImage::Format_RGB32);
  Black.fill(Qt::black);
  ASSERT_TRUE(Black.save(BlackFile));
  ASSERT_TRUE(
      Black.copy(0, 0, 8, 8).convertToFormat(QImage::Format_RGB888).save(PatternFile, "BMP"));
  // xclip serves the clipboard from the background until another program takes it over.
  ASSERT_EQ(
      RunProgram(QStringLiteral("xclip"),
                 {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                  QStringLiteral("image/png"), QStringLiteral("-i"), BlackFile})
          .ExitCode,
      0);
  const TRun Find = RunProgram(
      FindProgram, {QStringLiteral("image"), PatternFile, QStringLiteral("--clipboard")});
  EXPECT_EQ(Find.ExitCode, 2) << Find.Out.toStdString();
  EXPECT_TRUE(QString::fromUtf8(Find.Err).startsWith(
      QStringLiteral("brevant-find: --clipboard: the picture on the clipboard is all black")))
      << Find.Err.toStdString();
}

} // namespace
