// A whole session under a real X server: Shift+F9 takes another program's window, a dragged
// pattern is found in it and marked, Get font hands out the font settings string, and the tool
// positions survive a restart.
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "TForms.h"
#include "TImage.h"
#include "TfmChild.h"
#include "TfmImageSearch.h"
#include "TfmMain.h"
#include "TfmSearchRect.h"
#include "TfmShowText.h"
#include "TfmTextSearch.h"
#include "dialogs.h"
#include "x11_helpers.h"

using namespace x11test;

namespace {

// Every pixel of it has a colour of its own.
QImage UniquePicture(int W, int H) {
  QImage I(W, H, QImage::Format_RGB32);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      I.setPixel(X, Y, qRgb(40 + X * 7 % 200, 40 + Y * 13 % 200, 40 + (X + Y) * 3 % 200));
  return I;
}

// "left, right, top, bottom" of the frame the window manager put around a client.
QMargins FrameExtents(const QString& Id) {
  const TRun Extents = RunProgram("xprop", {"-id", Id, "_NET_FRAME_EXTENTS"});
  const QStringList E = QString::fromLatin1(Extents.Out).section('=', 1).split(',');
  if (Extents.ExitCode != 0 || E.size() != 4) return {};
  return {E[0].trimmed().toInt(), E[2].trimmed().toInt(), E[1].trimmed().toInt(),
          E[3].trimmed().toInt()};
}

class EndToEndTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!OnX11()) GTEST_SKIP() << "needs an X server (QT_QPA_PLATFORM=xcb)";
    ASSERT_TRUE(Home.isValid());
    const QString Config = Home.filePath(".config");
    QDir().mkpath(Config);
    qputenv("HOME", Home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", Config.toLocal8Bit());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Config);
    platform::DialogHooks().Message = [this](const QString& T) { Messages << T; };
    platform::DialogHooks().Error = [this](const QString& T) { Messages << T; };
    Start();
  }

  void TearDown() override {
    Forms.reset();
    platform::DialogHooks() = {};
  }

  void Start() {
    Forms.reset();
    Forms = std::make_unique<TForms>();
    fmMain->setGeometry(20, 40, 560, 520);
    fmMain->show();
    WaitUntil([] { return fmMain->isVisible() && fmTextSearch->isVisible(); });
  }

  // ImageMagick's viewer showing the picture, in front, right of and below the tools; its
  // window id.
  QString ShowPicture(const QImage& Picture) {
    const QString File = Home.filePath("picture.png");
    if (!Picture.save(File, "PNG")) return {};
    const QString Title = UniqueTitle("end-to-end");
    Viewer = std::make_unique<TBackground>(
        "display", QStringList{"-geometry", "+950+620", "-title", Title, File});
    const TRun Found =
        RunProgram("xdotool", {"search", "--sync", "--onlyvisible", "--name", Title}, 15000);
    const QString Id = QString::fromLatin1(Found.Out).split('\n', Qt::SkipEmptyParts).value(0);
    if (Id.isEmpty()) return {};
    RunProgram("xdotool", {"windowactivate", "--sync", Id}, 10000);
    const bool Active = WaitUntil([&] {
      const TRun A = RunProgram("xdotool", {"getactivewindow"}, 5000);
      return A.ExitCode == 0 && A.Out.trimmed() == Id.toLatin1();
    });
    return Active ? Id : QString();
  }

  QTemporaryDir Home;
  std::unique_ptr<TForms> Forms;
  std::unique_ptr<TBackground> Viewer;
  QStringList Messages;
};

TEST_F(EndToEndTest, CaptureDragFindGetFontAndRestart) {
  const QImage Picture = UniquePicture(200, 180);
  const QString Id = ShowPicture(Picture);
  ASSERT_FALSE(Id.isEmpty()) << "the picture viewer did not come up";
  const QMargins Frame = FrameExtents(Id);

  // The hot key, through the X server.
  ASSERT_EQ(RunProgram("xdotool", {"key", "shift+F9"}).ExitCode, 0);
  ASSERT_TRUE(WaitUntil([] { return fmMain->ChildCount() == 1; }));
  TfmChild* W = fmMain->ActiveChild();
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->windowTitle(), "ScreenShot 1");
  const QImage& Shot = W->Screenshot().Image();
  const QPoint Origin(Frame.left(), Frame.top()); // the picture inside the captured frame
  ASSERT_EQ(Shot.pixel(Origin + QPoint(5, 5)), Picture.pixel(5, 5));

  // Drag a 40 x 20 pattern out of the picture with the mouse.
  const QPoint From = Origin + QPoint(10, 10), To = Origin + QPoint(50, 30);
  QTest::mousePress(W->Image, Qt::LeftButton, {}, From);
  QTest::mouseMove(W->Image, To);
  QTest::mouseRelease(W->Image, Qt::LeftButton, {}, To);
  ASSERT_EQ(W->Pattern().Image().size(), QSize(40, 20));
  EXPECT_EQ(W->Pattern().Image(), Picture.copy(10, 10, 40, 20));
  EXPECT_EQ(fmImageSearch->Image->size(), QSize(40, 20));

  QTest::mouseClick(fmImageSearch->SpeedButton1, Qt::LeftButton);
  const QImage& Marked = W->Image->Picture.Image();
  const QRgb Red = qRgb(255, 0, 0);
  EXPECT_EQ(Marked.pixel(From), Red);
  EXPECT_EQ(Marked.pixel(To - QPoint(1, 1)), Red);
  EXPECT_EQ(Marked.pixel(From.x() + 39, From.y()), Red);
  EXPECT_EQ(Marked.pixel(From + QPoint(1, 1)), Shot.pixel(From + QPoint(1, 1)));
  EXPECT_EQ(Marked.pixel(From - QPoint(1, 1)), Shot.pixel(From - QPoint(1, 1)));
  int RedPixels = 0;
  for (int Y = 0; Y < Marked.height(); ++Y)
    for (int X = 0; X < Marked.width(); ++X)
      RedPixels += Marked.pixel(X, Y) == Red;
  EXPECT_EQ(RedPixels, 2 * 40 + 2 * 18);

  // Get font: the dialog shows the string for a script.
  QString Caption, Text;
  QSize Outer;
  QTimer::singleShot(200, fmShowText, [&] {
    Caption = fmShowText->windowTitle();
    Text = fmShowText->etText->text();
    // Its first showing too, framed by the window manager only after it was shown.
    WaitUntil([] { return fmShowText->frameGeometry().size() == QSize(336, 65); });
    Outer = fmShowText->frameGeometry().size();
    fmShowText->done(0);
  });
  QTest::mouseClick(fmTextSearch->SpeedButton2, Qt::LeftButton);
  EXPECT_EQ(Caption, "Font settings string");
  EXPECT_EQ(Text, "Tahoma;8;0,0,0;");
  EXPECT_EQ(Outer, QSize(336, 65));

  // Where the user put the tools is where they are after a restart.
  const QPoint Places[] = {{60, 610}, {320, 640}, {640, 700}};
  QWidget* Tools[] = {fmTextSearch, fmImageSearch, fmSearchRect};
  for (int I = 0; I < 3; ++I)
    Tools[I]->move(Places[I]);
  ASSERT_TRUE(WaitUntil([&] {
    for (int I = 0; I < 3; ++I)
      if (Tools[I]->pos() != Places[I]) return false;
    return true;
  }));
  fmImageSearch->close(); // hidden, it keeps its place
  EXPECT_TRUE(fmMain->close());
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();

  Start();
  QWidget* Again[] = {fmTextSearch, fmImageSearch, fmSearchRect};
  // Once the window manager has framed them: the frames, not the insides, go to the places.
  EXPECT_TRUE(WaitUntil([&] {
    for (int I = 0; I < 3; ++I)
      if (Again[I]->frameGeometry() == Again[I]->geometry() || Again[I]->pos() != Places[I])
        return false;
    return true;
  })) << fmTextSearch->x()
      << "," << fmTextSearch->y() << " " << fmImageSearch->x() << "," << fmImageSearch->y() << " "
      << fmSearchRect->x() << "," << fmSearchRect->y();
  EXPECT_TRUE(fmImageSearch->isVisible());
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

} // namespace
