// Identifying text that ImageMagick drew without smoothing: the string identified finds it at
// its place.
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitmap.h"
#include "funcs.h"
#include "identify.h"
#include "textfont.h"

namespace {

// Each row has ImageMagick draw one line of unsmoothed text, then gives IdentifyText the picture
// and the known string and expects the face, style, colour and pixel size it was drawn with. The
// settings that come back go straight into FindTextIn, whose hit must start at the same left edge,
// so identifying and finding are held to one answer.
struct TMagick {
  const char* Name;
  const char* Font; // ImageMagick's name of the face
  int Pixels;
  std::string Face; // ours
  std::uint8_t Style;
};

class IdentifyMagickText : public ::testing::TestWithParam<TMagick> {};

void PrintTo(const TMagick& M, std::ostream* Out) {
  *Out << M.Name;
}

TEST_P(IdentifyMagickText, TheStringFoundFindsIt) {
  const TMagick& M = GetParam();
  if (QStandardPaths::findExecutable("convert").isEmpty()) GTEST_SKIP() << "needs ImageMagick";
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString File = Dir.filePath("text.bmp");
  const std::string Text = "Magick draws 42";
  // At 72 dots per inch ImageMagick's point size is the size in pixels.
  QProcess Magick;
  Magick.start("convert",
               {"-size", "300x50", "xc:#E0E0E0", "+antialias", "-density", "72", "-font", M.Font,
                "-pointsize", QString::number(M.Pixels), "-fill", "#102030", "-annotate", "+30+30",
                QString::fromStdString(Text), "-type", "TrueColor", "BMP3:" + File});
  ASSERT_TRUE(Magick.waitForFinished(20000));
  ASSERT_EQ(Magick.exitCode(), 0);
  platform::TBitmap B;
  B.SetImage(QImage(File));
  funcs::TFastDIB Picture;
  Picture.CopyFromBitmap(B);

  funcs::TIdentifyOptions O;
  // Two of these faces are wrong for any row, so the right one has to win on its pixels.
  O.Faces = std::vector<std::string>{"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};
  O.MaxPixels = 30;
  O.Dpi = 96;
  std::vector<funcs::TIdentified> Found;
  ASSERT_EQ(funcs::IdentifyText(Picture, Text, {20, 5, 30, 25}, O, Found),
            funcs::TIdentifyOutcome::Found);
  const funcs::TFontSettings& S = Found[0].Settings;
  EXPECT_EQ(S.Font.Name, M.Face);
  EXPECT_EQ(S.Font.Style, M.Style);
  // TColor keeps red in the low byte: the fill #102030 has red 0x10 and so reads 0x302010.
  EXPECT_EQ(S.Font.Color, 0x302010u);
  // Compared in pixels because 14 pixels are 10.5 points at 96 dpi, not a whole point size;
  // PixelSize takes the rendering into account as well.
  EXPECT_EQ(funcs::PixelSize(S.Font.Size, S.Rendering, 96), double(M.Pixels));
  std::string Result;
  funcs::FindTextIn(Picture, Text, platform::TTextLook{S.Font, S.Rendering, 96}, false,
                    "20,5,30,25", Result);
  // The comma ends the number, so a left edge of 30 does not match a result beginning with 305.
  EXPECT_TRUE(Result.starts_with(std::to_string(Found[0].Hit.Left) + ",")) << Result;
}

INSTANTIATE_TEST_SUITE_P(Faces, IdentifyMagickText,
                         ::testing::Values(TMagick{"Sans12", "DejaVu-Sans", 12, "DejaVu Sans", 0},
                                           TMagick{"SerifItalic14", "DejaVu-Serif-Italic", 14,
                                                   "DejaVu Serif", funcs::fsItalic}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
