// Text drawn by another program (ImageMagick, without smoothing) is found where it was drawn:
// our drawing equals its drawing pixel for pixel.
#include <QFontMetrics>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "funcs.h"
#include "textfont.h"

using funcs::TColor;
using funcs::TSFont;

namespace {

struct TCase {
  const char* MagickFont; // ImageMagick's name of the same face file
  TSFont Font;
  TColor Ground;
  int X, Baseline; // pen start and baseline, ImageMagick's +X+Y
};

// TColor is R in the low byte; ImageMagick wants #RRGGBB.
QString Hex(TColor C) {
  char S[8];
  std::snprintf(S, sizeof S, "#%02X%02X%02X", unsigned(C & 0xFF), unsigned((C >> 8) & 0xFF),
                unsigned((C >> 16) & 0xFF));
  return S;
}

// ImageMagick kerns with the face's pair table, which we (like other plain renderers) do not:
// the text has no kerned pair in these faces.
const std::string Text = "Hello world 123";

class TextByOtherProgram : public ::testing::TestWithParam<TCase> {};

} // namespace

TEST_P(TextByOtherProgram, IsFoundWhereItWasDrawn) {
  const QString Convert = QStandardPaths::findExecutable("convert");
  if (Convert.isEmpty()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const TCase& C = GetParam();
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString File = Dir.filePath("text.bmp");

  // At 72 dots per inch ImageMagick's point size is the size in pixels.
  const int Pixels = platform::PointsToPixels(C.Font.Size);
  QProcess Magick;
  Magick.start(Convert, {"-size", "300x60", "xc:" + Hex(C.Ground), "+antialias", "-density", "72",
                         "-font", C.MagickFont, "-pointsize", QString::number(Pixels), "-fill",
                         Hex(C.Font.Color), "-annotate", QString("+%1+%2").arg(C.X).arg(C.Baseline),
                         QString::fromStdString(Text), "-type", "TrueColor", "BMP3:" + File});
  ASSERT_TRUE(Magick.waitForFinished(60000));
  ASSERT_EQ(Magick.exitCode(), 0) << Magick.readAllStandardError().toStdString();

  funcs::TFastDIB Picture;
  Picture.ReadBmpFile(File.toStdString());
  ASSERT_EQ(Picture.Width(), 300);

  const QFontMetrics Metrics(platform::MakeQFont(C.Font));
  const std::string Expected =
      std::to_string(C.X) + "," + std::to_string(C.Baseline - Metrics.ascent()) + "," +
      std::to_string(Metrics.horizontalAdvance(QString::fromStdString(Text))) + "," +
      std::to_string(Metrics.ascent() + Metrics.descent());
  std::string Result;
  EXPECT_TRUE(funcs::FindTextIn(Picture, Text, C.Font, false, "", Result));
  EXPECT_EQ(Result, Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, TextByOtherProgram,
    ::testing::Values(
        TCase{"DejaVu-Sans", {"DejaVu Sans", 8, funcs::clBlack, 0}, funcs::clWhite, 10, 30},
        TCase{"DejaVu-Sans", {"DejaVu Sans", 6, 0x804000, 0}, 0xE0FFFF, 3, 12},
        TCase{"DejaVu-Sans", {"DejaVu Sans", 14, funcs::clWhite, 0}, 0x703000, 20, 40},
        TCase{
            "DejaVu-Sans-Bold", {"DejaVu Sans", 9, funcs::clBlack, funcs::fsBold}, 0xC0C0C0, 7, 25},
        TCase{"DejaVu-Sans-Oblique",
              {"DejaVu Sans", 10, 0x0000C0, funcs::fsItalic},
              funcs::clWhite,
              11,
              33},
        TCase{"DejaVu-Serif", {"DejaVu Serif", 12, funcs::clBlack, 0}, funcs::clWhite, 5, 35},
        TCase{"DejaVu-Serif-Bold-Italic",
              {"DejaVu Serif", 8, funcs::clBlack, funcs::fsBold | funcs::fsItalic},
              funcs::clWhite,
              10,
              20},
        TCase{"DejaVu-Sans-Mono", {"DejaVu Sans Mono", 11, 0x00A000, 0}, funcs::clBlack, 2, 30},
        TCase{"DejaVu-Sans-Mono-Bold",
              {"DejaVu Sans Mono", 24, funcs::clBlack, funcs::fsBold},
              funcs::clWhite,
              4,
              45}),
    [](const ::testing::TestParamInfo<TCase>& Info) {
      std::string Name =
          std::string(Info.param.MagickFont) + "_" + std::to_string(Info.param.Font.Size) + "pt";
      for (char& Ch : Name)
        if (Ch == '-') Ch = '_';
      return Name;
    });
