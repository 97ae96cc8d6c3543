// Capture of the window in front under a real X server with a window manager: the frame's
// rectangle, and exactly the pixels an independent screen grab shows there.
#include <QImage>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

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

// The frame rectangle of a client window, from the window manager's own report.
QRect FrameOf(const QString& Id, int Width, int Height) {
  const std::vector<int> Extents =
      Numbers(RunProgram("xprop", {"-id", Id, "_NET_FRAME_EXTENTS"}).Out);
  if (Extents.size() != 4) return {};
  return QRect(WinInfo(Id, "Absolute upper-left X") - Extents[0],
               WinInfo(Id, "Absolute upper-left Y") - Extents[2], Width + Extents[0] + Extents[1],
               Height + Extents[2] + Extents[3]);
}

// Makes the window manager look gone (its check property off the root) while it lives, and
// sets the input focus itself, through a connection of its own.
class TNoWindowManager {
public:
  TNoWindowManager() : FConn(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(FConn)) return;
    FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConn)).data->root;
    const char Name[] = "_NET_SUPPORTING_WM_CHECK";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> Atom(
        xcb_intern_atom_reply(FConn, xcb_intern_atom(FConn, 0, sizeof Name - 1, Name), nullptr),
        &free);
    if (!Atom) return;
    FCheck = Atom->atom;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> Value(
        xcb_get_property_reply(
            FConn, xcb_get_property(FConn, 0, FRoot, FCheck, XCB_ATOM_WINDOW, 0, 1), nullptr),
        &free);
    if (!Value || xcb_get_property_value_length(Value.get()) != 4) return;
    std::memcpy(&FWm, xcb_get_property_value(Value.get()), 4);
    xcb_delete_property(FConn, FRoot, FCheck);
    Sync();
  }
  ~TNoWindowManager() {
    if (FWm != XCB_NONE)
      xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, FRoot, FCheck, XCB_ATOM_WINDOW, 32, 1,
                          &FWm);
    Sync();
    xcb_disconnect(FConn);
  }
  TNoWindowManager(const TNoWindowManager&) = delete;
  TNoWindowManager& operator=(const TNoWindowManager&) = delete;

  bool Ready() const { return FWm != XCB_NONE; }
  void Focus(xcb_window_t Window) {
    xcb_set_input_focus(FConn, XCB_INPUT_FOCUS_POINTER_ROOT, Window, XCB_CURRENT_TIME);
    Sync();
  }

private:
  void Sync() { free(xcb_get_input_focus_reply(FConn, xcb_get_input_focus(FConn), nullptr)); }
  xcb_connection_t* FConn;
  xcb_window_t FRoot = XCB_NONE;
  xcb_atom_t FCheck = XCB_ATOM_NONE;
  xcb_window_t FWm = XCB_NONE;
};

TEST_F(CaptureTest, WithoutAWindowManagerTheInputFocusNamesTheWindow) {
  std::unique_ptr<TBackground> Client;
  const QString Active = ShowActiveWindow(Client, UniqueTitle("active"), "160x100+600+400");
  ASSERT_FALSE(Active.isEmpty());
  const QRect ActiveFrame = FrameOf(Active, 160, 100);
  // A window no window manager manages, so that it cannot become the active one.
  QWidget Unmanaged(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
  Unmanaged.setGeometry(700, 100, 120, 80);
  Unmanaged.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Unmanaged));

  auto Capture = TScreenCapture::Create();
  {
    TNoWindowManager NoWm;
    ASSERT_TRUE(NoWm.Ready());
    NoWm.Focus(xcb_window_t(Unmanaged.winId()));
    EXPECT_TRUE(WaitUntil(
        [&] { return Capture->ForegroundWindowRect() == QRect(700, 100, 120, 80); }, 5000));
    EXPECT_EQ(Capture->ForegroundWindowRect(), QRect(700, 100, 120, 80));
  }
  // With the window manager back, its active window counts again.
  RunProgram("xdotool", {"windowactivate", "--sync", Active});
  EXPECT_TRUE(WaitUntil([&] { return Capture->ForegroundWindowRect() == ActiveFrame; }, 5000));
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
