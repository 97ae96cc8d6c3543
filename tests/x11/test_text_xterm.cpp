// Text that other programs drew is found: xterm's text (through Xft or through the X server's
// own core fonts) on a grab of the screen, and ImageMagick's text in a picture that yet another
// program offers on the clipboard. Our drawing equals theirs pixel for pixel.
#include <QClipboard>
#include <QDeadlineTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <string>

#include "bitmap.h"
#include "funcs.h"
#include "textfont.h"
#include "x11_helpers.h"

namespace {

const std::string Text = "Hello world 123";
// Colours nothing else on the test screen has: black text would also match on the black root.
const char* Ink = "#204080";
const char* Paper = "#FFFFE0";
constexpr funcs::TColor InkColor = 0x804020;

struct TXterm {
  QProcess Process;
  ~TXterm() {
    if (Process.state() != QProcess::NotRunning) {
      Process.kill();
      Process.waitForFinished(5000);
    }
  }
};

// Grabs the screen until the text shows up (xterm needs a moment to map and draw).
std::string FindOnScreen(const funcs::TSFont& Font) {
  std::string Result;
  QDeadlineTimer Deadline(20000);
  do {
    QThread::msleep(200);
    QCoreApplication::processEvents();
    platform::TBitmap Shot;
    Shot.SetImage(QGuiApplication::primaryScreen()->grabWindow(0).toImage());
    funcs::TFastDIB Screen;
    Screen.CopyFromBitmap(Shot);
    funcs::FindTextIn(Screen, Text, Font, false, "", Result);
  } while (Result.empty() && !Deadline.hasExpired());
  return Result;
}

std::string CellText(const funcs::TSFont& Font) {
  platform::TBitmap B;
  B.Canvas().SetFont(Font);
  return std::to_string(B.Canvas().TextWidth(Text)) + "," +
         std::to_string(B.Canvas().TextHeight(Text));
}

class XtermText : public ::testing::Test {
protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    Xterm = QStandardPaths::findExecutable("xterm");
    if (Xterm.isEmpty()) GTEST_SKIP() << "xterm is not installed";
  }
  // One hit, of the text's cell size, when xterm shows Text with the given font options.
  void ExpectFound(const QStringList& FontOptions, const funcs::TSFont& Font) {
    TXterm Term;
    Term.Process.start(
        Xterm, QStringList{"-geometry", "40x3+60+80", "-bg", Paper, "-fg", Ink, "-hold"} +
                   FontOptions + QStringList{"-e", "printf", "%s", QString::fromStdString(Text)});
    ASSERT_TRUE(Term.Process.waitForStarted(10000));
    const std::string Result = FindOnScreen(Font);
    ASSERT_FALSE(Result.empty()) << "not found";
    EXPECT_EQ(Result.find(';'), std::string::npos) << Result;
    EXPECT_TRUE(Result.ends_with("," + CellText(Font))) << Result;
  }
  QString Xterm;
};

} // namespace

TEST_F(XtermText, XftFaceWithoutSmoothing) {
  const funcs::TSFont Font{"DejaVu Sans Mono", 8, InkColor, 0};
  const QString Pattern = QString("DejaVu Sans Mono:pixelsize=%1:antialias=false")
                              .arg(platform::PointsToPixels(Font.Size));
  ExpectFound({"-fa", Pattern}, Font);
}

TEST_F(XtermText, BoldXftFace) {
  const funcs::TSFont Font{"DejaVu Sans Mono", 10, InkColor, funcs::fsBold};
  const QString Pattern = QString("DejaVu Sans Mono:style=Bold:pixelsize=%1:antialias=false")
                              .arg(platform::PointsToPixels(Font.Size));
  ExpectFound({"-fa", Pattern}, Font);
}

// The server draws core fonts itself; we draw the same PCF file through fontconfig.
TEST_F(XtermText, CoreRasterFont) {
  if (platform::PointsToPixels(10) != 13) GTEST_SKIP() << "10 pt is not 13 pixels on this screen";
  ExpectFound({"-fn", "-misc-fixed-medium-r-normal--13-120-75-75-c-70-iso8859-1"},
              {"Fixed", 10, InkColor, 0});
}

TEST(FindTextOnClipboard, FindsTextInThePictureAnotherProgramOffers) {
  if (!x11test::OnX11()) GTEST_SKIP() << "needs an X server";
  if (QStandardPaths::findExecutable("convert").isEmpty() ||
      QStandardPaths::findExecutable("xclip").isEmpty())
    GTEST_SKIP() << "needs ImageMagick and xclip";
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString File = Dir.filePath("text.bmp");
  const funcs::TSFont Font{"DejaVu Serif", 9, funcs::clBlack, funcs::fsItalic};
  // At 72 dots per inch ImageMagick's point size is the size in pixels.
  const x11test::TRun Magick =
      x11test::RunProgram("convert", {"-size", "320x50", "xc:#E0E0E0", "+antialias", "-density",
                                      "72", "-font", "DejaVu-Serif-Italic", "-pointsize",
                                      QString::number(platform::PointsToPixels(Font.Size)), "-fill",
                                      "black", "-annotate", "+30+28", QString::fromStdString(Text),
                                      "-type", "TrueColor", "BMP3:" + File});
  ASSERT_TRUE(Magick.Finished);
  ASSERT_EQ(Magick.ExitCode, 0);

  QGuiApplication::clipboard()->setText("no picture yet");
  x11test::TBackground Xclip("xclip",
                             {"-selection", "clipboard", "-t", "image/bmp", "-i", File, "-quiet"});
  ASSERT_TRUE(x11test::WaitUntil([] { return !QGuiApplication::clipboard()->ownsClipboard(); }));
  std::string Result;
  ASSERT_TRUE(x11test::WaitUntil([&] { return funcs::FindText(Text, Font, false, "", Result); }));
  const QFontMetrics Metrics(platform::MakeQFont(Font));
  EXPECT_EQ(Result, "30," + std::to_string(28 - Metrics.ascent()) + "," + CellText(Font));
}
