// Capture of the window in front under a real X server with a window manager: the frame's
// rectangle, and exactly the pixels an independent screen grab shows there.
#include <QImage>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "bitmap.h"
#include "capture.h"
#include "find.h"
#include "x11_helpers.h"

using namespace platform;
using namespace x11test;

namespace {

// The screen's pixels in Area as ImageMagick's import sees them; null on failure.
QImage IndependentGrab(const QRect& Area) {
  const QString Crop =
      QString("%1x%2+%3+%4").arg(Area.width()).arg(Area.height()).arg(Area.x()).arg(Area.y());
  TRun R = RunProgram("import", {"-window", "root", "-crop", Crop, "+repage", "png:-"}, 20000);
  if (R.ExitCode != 0) return {};
  return QImage::fromData(R.Out, "PNG").convertToFormat(QImage::Format_RGB32);
}

// Pixels that differ between the bitmap at Offset and the image (compared where both lie).
int Differences(const TBitmap& B, const QPoint& Offset, const QImage& Image) {
  int Count = 0;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X)
      Count += (B.Image().pixel(X + Offset.x(), Y + Offset.y()) & 0xFFFFFF) !=
               (Image.pixel(X, Y) & 0xFFFFFF);
  return Count;
}

// The integers after "=" in xprop's output, or after ":" in xwininfo's line that starts so.
std::vector<int> Numbers(const QByteArray& Text) {
  std::vector<int> Out;
  for (const QString& Part : QString::fromLatin1(Text).section('=', 1).split(','))
    Out.push_back(Part.trimmed().toInt());
  return Out;
}

int WinInfo(const QString& Id, const char* Label) {
  TRun R = RunProgram("xwininfo", {"-id", Id});
  for (const QString& Line : QString::fromLatin1(R.Out).split('\n'))
    if (Line.trimmed().startsWith(Label)) return Line.section(':', 1).trimmed().toInt();
  return -1;
}

class CaptureTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!OnX11()) GTEST_SKIP() << "needs an X server (QT_QPA_PLATFORM=xcb)";
  }
};

TEST_F(CaptureTest, TheWindowInFrontComesWithItsFrameAndTheScreensPixels) {
  std::unique_ptr<TBackground> Client;
  const QString Id = ShowActiveWindow(Client, UniqueTitle("capture"), "200x150+100+50");
  ASSERT_FALSE(Id.isEmpty());

  // Where the window manager put the client, and how wide its frame is (left, right, top,
  // bottom), as other tools report them.
  const std::vector<int> Extents =
      Numbers(RunProgram("xprop", {"-id", Id, "_NET_FRAME_EXTENTS"}).Out);
  ASSERT_EQ(Extents.size(), 4u);
  const int ClientX = WinInfo(Id, "Absolute upper-left X");
  const int ClientY = WinInfo(Id, "Absolute upper-left Y");
  const QRect Frame(ClientX - Extents[0], ClientY - Extents[2], 200 + Extents[0] + Extents[1],
                    150 + Extents[2] + Extents[3]);

  EXPECT_EQ(TScreenCapture::Create()->ForegroundWindowRect(), Frame);

  // The screen may still be settling (the frame repaints on activation): compare again until
  // a capture and a grab taken one after the other agree.
  TBitmap B;
  int Different = -1;
  WaitUntil(
      [&] {
        funcs::CaptureActiveWindow(B);
        QImage Expected = IndependentGrab(Frame);
        if (Expected.isNull() || B.Width() != Frame.width() || B.Height() != Frame.height())
          return false;
        Different = Differences(B, QPoint(0, 0), Expected);
        return Different == 0;
      },
      15000);
  EXPECT_EQ(B.Width(), Frame.width());
  EXPECT_EQ(B.Height(), Frame.height());
  EXPECT_EQ(Different, 0);
}

TEST_F(CaptureTest, OurOwnWindowInFrontIsCapturedItself) {
  QWidget Window;
  Window.setWindowTitle(UniqueTitle("own"));
  Window.setGeometry(400, 300, 180, 90);
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  const QString Id = QString::number(qulonglong(Window.winId()));
  RunProgram("xdotool", {"windowactivate", "--sync", Id});
  ASSERT_TRUE(WaitUntil(
      [&] { return RunProgram("xdotool", {"getactivewindow"}).Out.trimmed() == Id.toLatin1(); }));
  const std::vector<int> Extents =
      Numbers(RunProgram("xprop", {"-id", Id, "_NET_FRAME_EXTENTS"}).Out);
  ASSERT_EQ(Extents.size(), 4u);
  const QRect Client(WinInfo(Id, "Absolute upper-left X"), WinInfo(Id, "Absolute upper-left Y"),
                     180, 90);
  const QRect Frame = Client.adjusted(-Extents[0], -Extents[2], Extents[1], Extents[3]);
  EXPECT_EQ(TScreenCapture::Create()->ForegroundWindowRect(), Frame);
}

TEST_F(CaptureTest, PartsOffTheScreenAreBlack) {
  auto Capture = TScreenCapture::Create();
  const QRect Screen = Capture->ScreenRect();
  ASSERT_FALSE(Screen.isEmpty());
  for (const QRect& Area :
       {QRect(-10, -6, 30, 20), QRect(Screen.right() - 19, Screen.bottom() - 9, 40, 30)}) {
    SCOPED_TRACE(QString("%1,%2").arg(Area.x()).arg(Area.y()).toStdString());
    const QRect Visible = Area & Screen;
    TBitmap B;
    int Different = -1;
    WaitUntil(
        [&] {
          Capture->GrabArea(Area, B);
          QImage Expected = IndependentGrab(Visible);
          if (Expected.isNull() || B.Width() != Area.width()) return false;
          Different = Differences(B, Visible.topLeft() - Area.topLeft(), Expected);
          return Different == 0;
        },
        15000);
    ASSERT_EQ(B.Width(), Area.width());
    ASSERT_EQ(B.Height(), Area.height());
    EXPECT_EQ(Different, 0);
    int Black = 0;
    for (int Y = 0; Y < Area.height(); ++Y)
      for (int X = 0; X < Area.width(); ++X)
        if (!Visible.contains(Area.topLeft() + QPoint(X, Y)))
          Black += B.Canvas().Pixel(X, Y) == funcs::clBlack;
    EXPECT_EQ(Black, Area.width() * Area.height() - Visible.width() * Visible.height());
  }
}

TEST_F(CaptureTest, ThePlainBackendCanBeForcedAndStillTakesTheScreen) {
  qputenv("BREVANT_NO_X11", "1");
  auto Capture = TScreenCapture::Create();
  qunsetenv("BREVANT_NO_X11");
  EXPECT_EQ(Capture->ForegroundWindowRect(), Capture->ScreenRect());
  TBitmap B;
  Capture->GrabArea(QRect(5, 5, 16, 8), B);
  if (!B.Empty()) {
    EXPECT_EQ(B.Width(), 16);
    EXPECT_EQ(B.Height(), 8);
  }
}

} // namespace
