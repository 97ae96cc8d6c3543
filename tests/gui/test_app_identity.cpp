// What the desktop shows of the program: its own icon on the main window and the screenshot
// windows, and the status bar's word when the hot key is not there (offscreen it never is).
#include <QImage>
#include <QMessageBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>

#include "TfmImageSearch.h"
#include "appicon.h"
#include "forms_fixture.h"

using namespace formstest;

namespace {

class AppIdentityTest : public FormsTest {};

TEST(AppIcon, HoldsEveryThemeSizeDrawnFromTheProgramsOwnPicture) {
  const QIcon Icon = platform::AppIcon();
  ASSERT_FALSE(Icon.isNull());
  const QList<QSize> Sizes = Icon.availableSizes();
  for (const int Size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    EXPECT_TRUE(Sizes.contains(QSize(Size, Size))) << Size;
    const QImage Drawn = Icon.pixmap(Size, Size).toImage();
    ASSERT_EQ(Drawn.size(), QSize(Size, Size)) << Size;
    // The red outline of a found pattern is part of the picture at every size.
    bool Red = false;
    for (int Y = 0; Y < Size && !Red; ++Y)
      for (int X = 0; X < Size && !Red; ++X) {
        const QColor C = Drawn.pixelColor(X, Y);
        Red = C.alpha() == 255 && C.red() > 150 && C.red() - C.green() > 70 &&
              C.red() - C.blue() > 70;
      }
    EXPECT_TRUE(Red) << Size;
  }
  EXPECT_EQ(platform::AppId(), "io.brevant.Tool");
}

TEST_F(AppIdentityTest, MainAndScreenshotWindowsShowTheProgramsIcon) {
  Start();
  const qint64 Own = platform::AppIcon().cacheKey();
  EXPECT_EQ(fmMain->windowIcon().cacheKey(), Own);
  EXPECT_FALSE(fmMain->windowIcon().isNull());
  // Qt's own window icon is not ours.
  const QIcon Generic = fmMain->style()->standardIcon(QStyle::SP_TitleBarMenuButton);
  EXPECT_NE(fmMain->windowIcon().pixmap(16).toImage(), Generic.pixmap(16).toImage());
  TfmChild* Child = Open(PlainPicture(20, 10));
  ASSERT_NE(Child, nullptr);
  EXPECT_EQ(Sub(Child)->windowIcon().cacheKey(), Own);
  // The application's own, for every other window: the tools too.
  EXPECT_EQ(QApplication::windowIcon().cacheKey(), Own);
  EXPECT_EQ(fmImageSearch->windowIcon().cacheKey(), Own);
  EXPECT_EQ(QGuiApplication::desktopFileName(), "io.brevant.Tool");
}

TEST_F(AppIdentityTest, WithoutTheHotKeyTheStatusBarSaysSoAndTheCaptionStays) {
  Start();
  ASSERT_FALSE(fmMain->HotKeyRegistered());
  EXPECT_EQ(fmMain->windowTitle(), "Brevant Tool (Copy active window - Shift-F9)");
  QStatusBar* Bar = fmMain->findChild<QStatusBar*>("StatusBar");
  ASSERT_NE(Bar, nullptr);
  EXPECT_FALSE(Bar->accessibleName().isEmpty());
  EXPECT_TRUE(Bar->isVisible());
  EXPECT_TRUE(fmMain->HotKeyMessage().contains("Shift+F9"));
  EXPECT_EQ(Bar->currentMessage(), fmMain->HotKeyMessage());
  // Moving over a menu item sends an empty status tip; the message stays.
  QStatusTipEvent Empty{QString()};
  QApplication::sendEvent(fmMain, &Empty);
  EXPECT_EQ(Bar->currentMessage(), fmMain->HotKeyMessage());
  // A real tip is shown, and the message comes back after it.
  QStatusTipEvent Tip(QStringLiteral("a tip"));
  QApplication::sendEvent(fmMain, &Tip);
  EXPECT_EQ(Bar->currentMessage(), "a tip");
  QApplication::sendEvent(fmMain, &Empty);
  EXPECT_EQ(Bar->currentMessage(), fmMain->HotKeyMessage());
  // Offscreen nobody looks: no note window waits there.
  EXPECT_EQ(fmMain->findChild<QMessageBox*>("HotKeyNote"), nullptr);
}

} // namespace
