// Without X11 the hot key is refused cleanly and the capture takes the whole screen.
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include "capture.h"
#include "clipboard.h"
#include "find.h"
#include "hotkey.h"
#include "x11.h"

using namespace platform;

namespace {

// Checks the platform layer's fallbacks for hot keys, screen capture and the clipboard when Qt
// runs on something other than X11. The fixture's setup skips a test on the xcb platform before
// its body runs, so no body needs to ask again. The tests get their backends from the same Create
// factories and capture functions in either case.
class OffscreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (QGuiApplication::platformName() == "xcb") GTEST_SKIP() << "runs without X11 only";
  }
};

TEST_F(OffscreenTest, NoX11MeansThePlainBackends) {
  EXPECT_FALSE(IsX11());
  EXPECT_FALSE(UseX11Backends());
}

TEST_F(OffscreenTest, HotKeyRegistrationFailsWithoutAnything) {
  auto HotKeys = THotKeys::Create();
  int Calls = 0;
  EXPECT_FALSE(HotKeys->Register(1, Qt::ShiftModifier, Qt::Key_F9, [&](int) { ++Calls; }));
  // Unregistering must be harmless both for an id whose registration was refused and for one that
  // was never tried.
  HotKeys->Unregister(1);
  HotKeys->Unregister(7);
  EXPECT_EQ(Calls, 0);
}

TEST_F(OffscreenTest, TheWindowInFrontIsTheWholeScreen) {
  auto Capture = TScreenCapture::Create();
  ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
  EXPECT_EQ(Capture->ScreenRect(), QGuiApplication::primaryScreen()->geometry());
  EXPECT_EQ(Capture->ForegroundWindowRect(), Capture->ScreenRect());
}

TEST_F(OffscreenTest, AGrabIsEitherTheAreaOrNothing) {
  auto Capture = TScreenCapture::Create();
  const QRect Screen = Capture->ScreenRect();
  TBitmap Out;
  // QRect::right() is the last column inside, so picture columns 0 to 9 lie on the screen and 10
  // to 19 beyond it. With the screen's top at 0, rows 0 to 4 are above it.
  Capture->GrabArea(QRect(Screen.right() - 9, -5, 20, 15), Out);
  if (!Out.Empty()) {
    EXPECT_EQ(Out.Width(), 20);
    EXPECT_EQ(Out.Height(), 15);
    EXPECT_EQ(Out.Canvas().Pixel(15, 10), funcs::clBlack); // right of the screen
    EXPECT_EQ(Out.Canvas().Pixel(2, 2), funcs::clBlack);   // above it
  }
  // An empty area must also clear a picture left in Out by the grab before.
  Capture->GrabArea(QRect(), Out);
  EXPECT_TRUE(Out.Empty());
}

TEST_F(OffscreenTest, CaptureGivesAScreenSizedBitmapAndKeepsItsSettings) {
  TBitmap B;
  B.Canvas().Pen.Color = funcs::clBlue;
  funcs::CaptureActiveWindow(B);
  const QSize Screen = QGuiApplication::primaryScreen()->geometry().size();
  EXPECT_EQ(B.Width(), Screen.width());
  EXPECT_EQ(B.Height(), Screen.height());
  EXPECT_EQ(B.Canvas().Pen.Color, funcs::clBlue);

  funcs::CopyActiveWindowToClipboard();
  TBitmap Read;
  ASSERT_TRUE(ClipboardBitmap(Read));
  EXPECT_EQ(Read.Width(), Screen.width());
  EXPECT_EQ(Read.Height(), Screen.height());
}

} // namespace
