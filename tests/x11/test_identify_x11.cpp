// Identifying text that other programs drew on the screen: xterm through Xft and with its
// default raster font. The string identified finds the text
// at its place; a rectangle without the text gives nothing.
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitmap.h"
#include "fontstrikes.h"
#include "funcs.h"
#include "identify.h"
#include "textfont.h"
#include "x11_helpers.h"

namespace {

const std::string Text = "Hello world 123";
const char* Ink = "#204080";
const char* Paper = "#FFFFE0";
// Where the other program's window is put, and the rectangle around its first line.
const funcs::TRect Around{40, 60, 140, 70};

funcs::TIdentifyOptions Options(std::vector<std::string> Faces) {
  funcs::TIdentifyOptions O;
  // The faces of the machine that could have drawn it, and a few that could not.
  O.Faces = std::move(Faces);
  O.MaxPixels = 24;
  O.Dpi = platform::ScreenDpi();
  return O;
}

// Grabs the screen until the text is identified (the program needs a moment to draw it).
std::vector<funcs::TIdentified> IdentifyOnScreen(const funcs::TIdentifyOptions& O,
                                                 funcs::TFastDIB& Screen) {
  std::vector<funcs::TIdentified> Found;
  QDeadlineTimer Deadline(30000);
  do {
    QThread::msleep(300);
    QCoreApplication::processEvents();
    Screen = x11test::GrabScreenDib();
    if (funcs::IdentifyText(Screen, Text, Around, O, Found) == funcs::TIdentifyOutcome::Found)
      break;
  } while (!Deadline.hasExpired());
  return Found;
}

// The identified string finds the text at the place identify saw it.
void ExpectFindsItsText(const funcs::TFastDIB& Screen, const funcs::TIdentified& F) {
  const std::string String = funcs::FontSettingsToText(F.Settings);
  std::string Result;
  funcs::FindTextIn(Screen, Text, platform::TTextLook{F.Settings.Font, F.Settings.Rendering, 0},
                    false, "40,60,140,70", Result);
  EXPECT_TRUE(
      Result.starts_with(std::to_string(F.Hit.Left) + "," + std::to_string(F.Hit.Top) + ","))
      << String << " finds " << Result;
  // Elsewhere on the screen there is no such text.
  std::vector<funcs::TIdentified> None;
  funcs::TIdentifyOptions O = Options({F.Settings.Font.Name});
  EXPECT_EQ(funcs::IdentifyText(Screen, Text, {400, 300, 100, 60}, O, None),
            funcs::TIdentifyOutcome::NotFound);
}

class IdentifyOnX11 : public ::testing::Test {
protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
  }
  void StartXterm(x11test::TOtherProgram& Term, const QStringList& FontOptions) {
    const QString Xterm = QStandardPaths::findExecutable("xterm");
    if (Xterm.isEmpty()) GTEST_SKIP() << "xterm is not installed";
    Term.Process.start(
        Xterm, QStringList{"-geometry", "40x3+60+80", "-bg", Paper, "-fg", Ink, "-hold"} +
                   FontOptions + QStringList{"-e", "printf", "%s", QString::fromStdString(Text)});
    ASSERT_TRUE(Term.Process.waitForStarted(10000));
  }
};

} // namespace

TEST_F(IdentifyOnX11, XtermsDefaultRasterFont) {
  if (!platform::FindStrike("Fixed 6x13")) GTEST_SKIP() << "the misc-fixed fonts are not installed";
  x11test::TOtherProgram Term;
  StartXterm(Term, {"-fn", "fixed"});
  funcs::TFastDIB Screen;
  const auto Found = IdentifyOnScreen(
      Options({"DejaVu Sans Mono", "Fixed 6x13", "Fixed 7x13", "Fixed 8x13"}), Screen);
  ASSERT_FALSE(Found.empty()) << "not identified";
  EXPECT_EQ(Found[0].Settings.Font.Name, "Fixed 6x13");
  EXPECT_EQ(Found[0].Settings.Font.Color, 0x804020u);
  ExpectFindsItsText(Screen, Found[0]);
}

TEST_F(IdentifyOnX11, XtermXftFaceAtAPixelSize) {
  x11test::TOtherProgram Term;
  // 14 pixels: no whole point size gives it at 96 dots per inch.
  StartXterm(Term, {"-fa", "DejaVu Sans Mono:pixelsize=14:antialias=false"});
  funcs::TFastDIB Screen;
  const auto Found = IdentifyOnScreen(
      Options({"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif", "Fixed 7x14"}), Screen);
  ASSERT_FALSE(Found.empty()) << "not identified";
  EXPECT_EQ(Found[0].Settings.Font.Name, "DejaVu Sans Mono");
  const funcs::TFontSettings& S = Found[0].Settings;
  EXPECT_EQ(funcs::PixelSize(S.Font.Size, S.Rendering, platform::ScreenDpi()), 14.0)
      << funcs::FontSettingsToText(S);
  ExpectFindsItsText(Screen, Found[0]);
}
