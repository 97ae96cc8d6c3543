// brevant-find's text renderings: --match auto finds text another renderer smoothed and
// kerned, --show-match prints the string that finds the same hits without --match, and a
// solid area of the ink colour holds no text.
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bitmap.h"
#include "cli.h"

namespace {

struct TRun {
  int Code = -1;
  std::string Out, Err;
};

TRun RunFind(const std::vector<std::string>& Args) {
  std::ostringstream O, E;
  TRun R;
  R.Code = cli::Run(Args, O, E);
  R.Out = O.str();
  R.Err = E.str();
  return R;
}

class CliRendering : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
  std::string Save(const QImage& Image, const char* Name) {
    platform::TBitmap Bitmap;
    Bitmap.SetImage(Image);
    const std::string File = Dir.filePath(Name).toStdString();
    Bitmap.SaveToFile(File);
    return File;
  }
  QTemporaryDir Dir;
};

// Text as Qt draws it with its defaults and smoothing on: kerned, slightly hinted, at a
// fractional pen position.
QImage QtSmoothText(const QString& Text, double X, int Baseline) {
  QImage Picture(260, 50, QImage::Format_RGB32);
  Picture.fill(QColor(230, 230, 210));
  QPainter P(&Picture);
  QFont F("DejaVu Sans");
  F.setPixelSize(15);
  F.setHintingPreference(QFont::PreferVerticalHinting);
  F.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
  P.setFont(F);
  P.setPen(QColor(20, 40, 120));
  P.drawText(QPointF(X, Baseline), Text);
  return Picture;
}

} // namespace

TEST_F(CliRendering, AutoFindsSmoothedTextAndShowsTheStringThatFindsItAgain) {
  const std::string File = Save(QtSmoothText("Valve Tower", 40.5, 30), "qt.bmp");
  const std::string Font = "DejaVu Sans;15px;20,40,120;";
  // The plain rendering misses smoothed text.
  EXPECT_EQ(RunFind({"text", "Valve Tower", "--font", Font, "--in", File}).Code, cli::ExitNotFound);

  const TRun Auto = RunFind(
      {"text", "Valve Tower", "--font", Font, "--in", File, "--match", "auto", "--show-match"});
  ASSERT_EQ(Auto.Code, cli::ExitFound) << Auto.Err;
  EXPECT_EQ(Auto.Err, "matched: DejaVu Sans;15px;20,40,120;Kerning;Smooth;HintSlight;\n");
  EXPECT_TRUE(Auto.Out.starts_with("40,")) << Auto.Out;
  EXPECT_EQ(Auto.Out.find(';'), std::string::npos) << Auto.Out;

  const std::string Matched = Auto.Err.substr(9, Auto.Err.size() - 10);
  const TRun Again = RunFind({"text", "Valve Tower", "--font", Matched, "--in", File});
  EXPECT_EQ(Again.Code, cli::ExitFound) << Again.Err;
  EXPECT_EQ(Again.Out, Auto.Out);
  // The named rendering says the same.
  EXPECT_EQ(
      RunFind({"text", "Valve Tower", "--font", Font, "--in", File, "--match", "qt-smooth"}).Out,
      Auto.Out);
  // Another colour, size or face of the same text is not there.
  for (const char* Other :
       {"DejaVu Sans;15px;0,0,0;", "DejaVu Sans;17px;20,40,120;", "DejaVu Serif;15px;20,40,120;"})
    EXPECT_EQ(
        RunFind({"text", "Valve Tower", "--font", Other, "--in", File, "--match", "auto"}).Code,
        cli::ExitNotFound)
        << Other;
}

TEST_F(CliRendering, TheDpiTurnsPointsIntoPixels) {
  // 15 px is 11.25 pt at 96 dpi and 10.8 pt at 100 dpi.
  const std::string File = Save(QtSmoothText("Valve Tower", 40.5, 30), "qt.bmp");
  const auto Find = [&](const char* Font, std::vector<std::string> More) {
    std::vector<std::string> Args{"text", "Valve Tower", "--font", Font, "--in", File};
    Args.insert(Args.end(), More.begin(), More.end());
    return RunFind(Args).Code;
  };
  EXPECT_EQ(Find("DejaVu Sans;11.25;20,40,120;Kerning;Smooth;HintSlight;", {}), cli::ExitFound);
  EXPECT_EQ(Find("DejaVu Sans;10.8;20,40,120;Kerning;Smooth;HintSlight;", {"--dpi", "100"}),
            cli::ExitFound);
  EXPECT_EQ(Find("DejaVu Sans;10.8;20,40,120;Kerning;Smooth;HintSlight;", {}), cli::ExitNotFound);
}

// A terminal's black background is no black text, in any rendering.
TEST_F(CliRendering, ASolidAreaOfTheInkColourHoldsNoText) {
  QImage Picture(400, 200, QImage::Format_RGB32);
  Picture.fill(Qt::black);
  QPainter(&Picture).fillRect(300, 150, 100, 50, Qt::white);
  const std::string File = Save(Picture, "black.bmp");
  for (const char* Match : {"auto", "exact", "qt-smooth", "gtk-subpixel"}) {
    const TRun R =
        RunFind({"text", "OK", "--font", "DejaVu Sans;9;0,0,0;", "--in", File, "--match", Match});
    EXPECT_EQ(R.Code, cli::ExitNotFound) << Match << ": " << R.Out;
  }
}
