// brevant-find on a real X server: the whole screen and the clipboard as haystacks.
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "bitmap.h"
#include "x11_helpers.h"

using namespace x11test;

namespace {

struct TCliRun {
  int Code = -1;
  std::string Out, Err;
};

class CliX11 : public ::testing::Test {
protected:
  void SetUp() override {
    if (!OnX11()) GTEST_SKIP() << "needs an X server (QT_QPA_PLATFORM=xcb)";
    ASSERT_TRUE(Dir.isValid());
    // An 8 x 6 pattern of two colours that nothing else on the screen shows.
    Pattern = QImage(8, 6, QImage::Format_RGB32);
    Pattern.fill(qRgb(10, 200, 30));
    Pattern.setPixel(2, 2, qRgb(250, 3, 77));
    Pattern.setPixel(5, 1, qRgb(250, 3, 77));
    Save(Pattern, "pattern.bmp");
    Hay = QImage(200, 100, QImage::Format_RGB32);
    Hay.fill(Qt::white);
    for (int Y = 0; Y < 6; ++Y)
      for (int X = 0; X < 8; ++X)
        Hay.setPixel(50 + X, 20 + Y, Pattern.pixel(X, Y));
    ASSERT_TRUE(Hay.save(Dir.filePath("hay.png"), "PNG"));
  }

  void Save(const QImage& Image, const char* Name) {
    platform::TBitmap Bitmap;
    Bitmap.SetImage(Image);
    Bitmap.SaveToFile(Dir.filePath(Name).toStdString());
  }

  // Runs the program while our event loop keeps turning (a window of ours must stay painted).
  TCliRun Run(const QStringList& Args) {
    QProcess P;
    P.setWorkingDirectory(Dir.path());
    P.start(QStringLiteral(BREVANT_BINARY_DIR "/cli/brevant-find"), Args);
    TCliRun R;
    if (!P.waitForStarted(5000)) return R;
    if (!WaitUntil([&] { return P.state() == QProcess::NotRunning; }, 30000)) {
      P.kill();
      P.waitForFinished(2000);
      return R;
    }
    if (P.exitStatus() == QProcess::NormalExit) R.Code = P.exitCode();
    R.Out = P.readAllStandardOutput().toStdString();
    R.Err = P.readAllStandardError().toStdString();
    return R;
  }

  // Puts a file on the clipboard through xclip, which holds it for the length of the test.
  bool OfferOnClipboard(const QString& Type, const QString& File) {
    Clip = std::make_unique<TBackground>(
        "xclip", QStringList{"-selection", "clipboard", "-t", Type, "-i", File, "-quiet"});
    return WaitUntil([&] {
      TRun T = RunProgram("xclip", {"-selection", "clipboard", "-o", "-t", "TARGETS"}, 5000);
      return T.ExitCode == 0 && T.Out.contains(Type.toLatin1());
    });
  }

  QTemporaryDir Dir;
  QImage Pattern, Hay;
  std::unique_ptr<TBackground> Clip;
};

// A window of ours that shows a picture at a fixed place, out of the window manager's hands.
std::unique_ptr<QLabel> ShowPicture(const QImage& Image, const QPoint& At) {
  auto Label = std::make_unique<QLabel>();
  Label->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                        Qt::WindowStaysOnTopHint);
  Label->setContentsMargins(0, 0, 0, 0);
  Label->setPixmap(QPixmap::fromImage(Image));
  Label->setFixedSize(Image.size());
  Label->move(At);
  Label->show();
  return Label;
}

TEST_F(CliX11, FindsThePatternOnTheScreen) {
  const auto Window = ShowPicture(Hay, QPoint(130, 70));
  ASSERT_TRUE(WaitUntil([&] { return Window->isVisible(); }));
  const QPoint Origin = Window->mapToGlobal(QPoint(0, 0));
  const std::string Expected =
      std::to_string(Origin.x() + 50) + "," + std::to_string(Origin.y() + 20) + ",8,6\n";
  // Whatever else the screen shows, our window holds one copy.
  auto Within = [&](int X, int Y, int W, int H) {
    return QString("%1,%2,%3,%4").arg(Origin.x() + X).arg(Origin.y() + Y).arg(W).arg(H);
  };
  // The window may take a moment to be painted.
  TCliRun R;
  WaitUntil([&] {
    R = Run({"image", "pattern.bmp", "--rect", Within(0, 0, 200, 100)});
    return R.Code == 0;
  });
  EXPECT_EQ(R.Code, 0) << R.Err;
  EXPECT_EQ(R.Out, Expected);
  // --screen is the default; the rest of our window holds no copy.
  R = Run({"image", "pattern.bmp", "--screen", "--first", "--rect", Within(60, 0, 140, 100)});
  EXPECT_EQ(R.Code, 1) << R.Err;
  EXPECT_EQ(R.Out, "\n");
}

TEST_F(CliX11, FindsTextOnTheScreen) {
  const funcs::TSFont Font{"DejaVu Sans", 11, 0x204080, funcs::fsBold};
  platform::TBitmap Picture;
  Picture.SetSize(160, 40);
  Picture.Canvas().Brush.Color = funcs::clWhite;
  Picture.Canvas().Rectangle(-1, -1, 161, 41);
  Picture.Canvas().SetFont(Font);
  Picture.Canvas().TextOut(12, 8, "Vexilla");
  const int W = Picture.Canvas().TextWidth("Vexilla"), H = Picture.Canvas().TextHeight("Vexilla");
  const auto Window = ShowPicture(Picture.Image(), QPoint(300, 200));
  ASSERT_TRUE(WaitUntil([&] { return Window->isVisible(); }));
  const QPoint Hit = Window->mapToGlobal(QPoint(12, 8));
  const QString Rect = QString("%1,%2,160,40").arg(Hit.x() - 12).arg(Hit.y() - 8);
  TCliRun R;
  WaitUntil([&] {
    R = Run({"text", "Vexilla", "--font", "DejaVu Sans;11;128,64,32;Bold;", "--rect", Rect});
    return R.Code == 0;
  });
  EXPECT_EQ(R.Code, 0) << R.Err;
  EXPECT_EQ(R.Out, std::to_string(Hit.x()) + "," + std::to_string(Hit.y()) + "," +
                       std::to_string(W) + "," + std::to_string(H) + "\n");
}

TEST_F(CliX11, ReadsThePictureOnTheClipboardAndLeavesItThere) {
  ASSERT_TRUE(OfferOnClipboard("image/png", Dir.filePath("hay.png")));
  TCliRun R = Run({"image", "pattern.bmp", "--clipboard"});
  EXPECT_EQ(R.Code, 0) << R.Err;
  EXPECT_EQ(R.Out, "50,20,8,6\n");
  EXPECT_TRUE(Clip->Running()); // still the clipboard's owner
}

TEST_F(CliX11, NoPictureOnTheClipboardIsNoHit) {
  {
    QFile Text(Dir.filePath("words.txt"));
    ASSERT_TRUE(Text.open(QIODevice::WriteOnly));
    Text.write("no picture here");
  }
  ASSERT_TRUE(OfferOnClipboard("UTF8_STRING", Dir.filePath("words.txt")));
  TCliRun R = Run({"image", "pattern.bmp", "--clipboard"});
  EXPECT_EQ(R.Code, 1) << R.Err;
  EXPECT_EQ(R.Out, "\n");
  EXPECT_EQ(R.Err, "");
}

} // namespace
