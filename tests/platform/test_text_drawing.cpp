// Text is drawn without blending, at the pixel size other programs use, with the flags asked for.
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitmap.h"
#include "textfont.h"

using funcs::TColor;
using funcs::TSFont;

namespace {

// Text is drawn through TCanvas into small bitmaps and the result is judged pixel by pixel: one
// colour for the ink, one for the ground, nothing between. DrawCell measures and draws,
// OnlyTwoColours inspects, and the drawing tests run the pair over faces, sizes and styles. The
// other tests cover what this rests on: the conversion from points to pixels, the QFont made from
// a TSFont, the measured widths and heights, and the cell that TextOut fills.
constexpr TColor Fuchsia = funcs::clFuchsia;

// The expected pixel sizes are worked out for 96 DPI, so the tests that name them skip on other
// screens. Having no screen at all counts as 96.
bool ScreenIs96Dpi() {
  const QScreen* Screen = QGuiApplication::primaryScreen();
  return !Screen || Screen->logicalDotsPerInch() == 96.0;
}

// Draws Text in a bitmap that is exactly its cell, on Background.
platform::TBitmap DrawCell(const TSFont& Font, const std::string& Text, TColor Background) {
  platform::TBitmap Bitmap;
  platform::TCanvas& Canvas = Bitmap.Canvas();
  // The font comes before SetSize because the bitmap's size is measured with it.
  Canvas.SetFont(Font);
  Bitmap.SetSize(Canvas.TextWidth(Text), Canvas.TextHeight(Text));
  Canvas.Brush.Color = Background;
  // With a solid brush TextOut paints the whole cell, so each pixel that is not ink has a known
  // colour.
  Canvas.Brush.Style = platform::TBrushStyle::Solid;
  Canvas.TextOut(0, 0, Text);
  return Bitmap;
}

// Every pixel is exactly the background or exactly the text colour, and some are text.
::testing::AssertionResult OnlyTwoColours(const platform::TBitmap& Bitmap, TColor Background,
                                          TColor Ink) {
  // An empty bitmap would run no loop below, so it is reported separately from a drawing without
  // ink.
  if (Bitmap.Empty()) return ::testing::AssertionFailure() << "nothing drawn";
  int InkPixels = 0;
  for (int Y = 0; Y < Bitmap.Height(); ++Y)
    for (int X = 0; X < Bitmap.Width(); ++X) {
      const TColor C = Bitmap.Canvas().Pixel(X, Y);
      if (C == Ink)
        ++InkPixels;
      else if (C != Background)
        return ::testing::AssertionFailure()
               << "pixel (" << X << "," << Y << ") is " << std::hex << C << ", blended";
    }
  // A cell of pure background has no blended pixel either; without this count, text that was never
  // drawn would pass.
  if (InkPixels == 0) return ::testing::AssertionFailure() << "no glyph pixel";
  return ::testing::AssertionSuccess();
}

const std::string Sample = "Agy Wj 1@";

} // namespace

TEST(PointsToPixels, RoundsAtTheScreenResolution) {
  if (!ScreenIs96Dpi()) GTEST_SKIP() << "screen is not at 96 DPI";
  const struct {
    // Pixels are points * 96 / 72, rounded to the nearest: 8 pt gives 10.67, so 11, and 10 pt
    // gives 13.33, so 13. Negative sizes mirror the positive ones: -8 gives -11.
    int Points, Pixels;
  } Cases[] = {{8, 11}, {6, 8}, {9, 12}, {10, 13}, {11, 15}, {12, 16}, {72, 96}, {0, 0}, {-8, -11}};
  for (const auto& C : Cases)
    EXPECT_EQ(platform::PointsToPixels(C.Points), C.Pixels) << C.Points << " pt";
}

TEST(MakeQFont, CarriesFaceSizeAndStyleBits) {
  if (!ScreenIs96Dpi()) GTEST_SKIP() << "screen is not at 96 DPI";
  // The sixteen values run through the low four bits, and every flag is compared on its own, so a
  // bit that switches on a second style is noticed.
  for (int Style = 0; Style < 16; ++Style) {
    SCOPED_TRACE(Style);
    const QFont F = platform::MakeQFont({"DejaVu Serif", 8, funcs::clBlack, std::uint8_t(Style)});
    EXPECT_EQ(F.family(), "DejaVu Serif");
    EXPECT_EQ(F.pixelSize(), 11);
    EXPECT_EQ(F.bold(), (Style & funcs::fsBold) != 0);
    EXPECT_EQ(F.italic(), (Style & funcs::fsItalic) != 0);
    EXPECT_EQ(F.underline(), (Style & funcs::fsUnderline) != 0);
    EXPECT_EQ(F.strikeOut(), (Style & funcs::fsStrikeOut) != 0);
    EXPECT_TRUE(F.styleStrategy() & QFont::NoAntialias);
    EXPECT_EQ(F.hintingPreference(), QFont::PreferFullHinting);
    // Without kerning a string is as wide as its letters' advances together, which the TextMeasure
    // tests below depend on.
    EXPECT_FALSE(F.kerning());
  }
}

TEST(MakeQFont, SizesWithoutPixelsStillGiveAUsableFont) {
  // The two extremes of int would overflow if multiplied by the resolution in int; the result must
  // still land between 1 and 2048 pixels. The minimum is written as a subtraction because
  // 2147483648 does not fit an int.
  for (int Points : {0, -5, -2147483647 - 1, 2147483647}) {
    SCOPED_TRACE(Points);
    const QFont F = platform::MakeQFont({"DejaVu Sans", Points, funcs::clBlack, 0});
    EXPECT_GE(F.pixelSize(), 1);
    EXPECT_LE(F.pixelSize(), 2048);
  }
}

TEST(TextMeasure, WidthIsTheSumOfAdvancesAndHeightTheCell) {
  platform::TBitmap Bitmap;
  Bitmap.Canvas().SetFont({"DejaVu Sans Mono", 10, funcs::clBlack, 0});
  const int One = Bitmap.Canvas().TextWidth("m");
  EXPECT_GT(One, 0);
  EXPECT_EQ(Bitmap.Canvas().TextWidth("mmmmm"), 5 * One);
  EXPECT_EQ(Bitmap.Canvas().TextWidth(""), 0);
  const QFontMetrics Metrics(platform::MakeQFont(Bitmap.Canvas().Font()));
  // The cell is ascent plus descent, with no leading between lines added.
  EXPECT_EQ(Bitmap.Canvas().TextHeight("m"), Metrics.ascent() + Metrics.descent());
}

// Pairs such as "AV" or "To" are not moved closer: plain renderers do not kern either.
TEST(TextMeasure, ProportionalWidthIsTheSumOfTheLettersWithoutKerning) {
  platform::TBitmap Bitmap;
  const std::string Text = "AVAVA Te To Wo yy LT";
  for (int Points : {8, 12, 24}) {
    Bitmap.Canvas().SetFont({"DejaVu Serif", Points, funcs::clBlack, funcs::fsItalic});
    int Sum = 0;
    for (char Ch : Text)
      Sum += Bitmap.Canvas().TextWidth(std::string(1, Ch));
    EXPECT_EQ(Bitmap.Canvas().TextWidth(Text), Sum) << Points << " pt";
  }
}

// The faces are the ones the tests rely on; a missing one would silently test a fallback.
TEST(TextDrawing, DejaVuFacesAreInstalled) {
  // QFontInfo tells which face was really matched; QFont::family() would only repeat the name
  // asked for.
  for (const char* Face : {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"})
    EXPECT_EQ(QFontInfo(platform::MakeQFont({Face, 8, 0, 0})).family(), Face);
}

TEST(TextDrawing, NoBlendedPixelForAnyFaceAndSize) {
  const std::vector<std::string> Faces = {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"};
  for (const std::string& Face : Faces)
    for (int Points = 6; Points <= 24; ++Points) {
      SCOPED_TRACE(Face + " " + std::to_string(Points) + " pt");
      EXPECT_TRUE(OnlyTwoColours(DrawCell({Face, Points, funcs::clBlack, 0}, Sample, Fuchsia),
                                 Fuchsia, funcs::clBlack));
      // A light text on a dark ground blends the most visibly when smoothing is on.
      EXPECT_TRUE(OnlyTwoColours(DrawCell({Face, Points, 0xE0F0FF, 0}, Sample, 0x201000), 0x201000,
                                 0xE0F0FF));
    }
}

TEST(TextDrawing, NoBlendedPixelForAnyStyle) {
  // Underline and strike-out are among these styles, so their lines must be drawn in the pure text
  // colour too.
  for (int Style = 0; Style < 16; ++Style)
    for (int Points : {7, 8, 13, 20}) {
      SCOPED_TRACE("style " + std::to_string(Style) + ", " + std::to_string(Points) + " pt");
      const TSFont Font{"DejaVu Sans", Points, 0x3366CC, std::uint8_t(Style)};
      EXPECT_TRUE(OnlyTwoColours(DrawCell(Font, Sample, Fuchsia), Fuchsia, 0x3366CC));
    }
}

// Raster faces are listed thanks to our fontconfig settings (xfonts-base provides some).
TEST(TextDrawing, NoBlendedPixelForRasterFaces) {
  int Tested = 0;
  for (const QString& Family : QFontDatabase::families(QFontDatabase::Latin)) {
    // Scalable faces are left to the tests above; this loop is for bitmap fonts.
    if (QFontDatabase::isScalable(Family)) continue;
    ++Tested;
    for (int Points : {6, 8, 10, 14})
      for (std::uint8_t Style : {std::uint8_t(0), std::uint8_t(funcs::fsBold | funcs::fsItalic)}) {
        SCOPED_TRACE(Family.toStdString() + " " + std::to_string(Points) + " pt, style " +
                     std::to_string(Style));
        const TSFont Font{Family.toStdString(), Points, funcs::clBlack, Style};
        EXPECT_TRUE(OnlyTwoColours(DrawCell(Font, "Hello 42", Fuchsia), Fuchsia, funcs::clBlack));
      }
  }
  // With no raster face the loops check nothing, so the test is shown as skipped and not as
  // passed.
  if (Tested == 0) GTEST_SKIP() << "no raster face installed";
}

TEST(TextOut, FillsExactlyTheCellUnlessTheBrushIsClear) {
  const TSFont Font{"DejaVu Sans", 9, funcs::clBlack, 0};
  for (bool Clear : {false, true}) {
    SCOPED_TRACE(Clear ? "clear brush" : "solid brush");
    platform::TBitmap Bitmap;
    Bitmap.SetSize(80, 30);
    platform::TCanvas& Canvas = Bitmap.Canvas();
    // White marks what TextOut left alone: fuchsia can then only come from the brush and black
    // only from the glyphs.
    Bitmap.Image().fill(Qt::white);
    Canvas.SetFont(Font);
    Canvas.Brush.Color = Fuchsia;
    Canvas.Brush.Style = Clear ? platform::TBrushStyle::Clear : platform::TBrushStyle::Solid;
    const int X = 5, Y = 3, W = Canvas.TextWidth("Ab"), H = Canvas.TextHeight("Ab");
    Canvas.TextOut(X, Y, "Ab");
    int Ink = 0;
    for (int PY = 0; PY < Bitmap.Height(); ++PY)
      for (int PX = 0; PX < Bitmap.Width(); ++PX) {
        const TColor C = Canvas.Pixel(PX, PY);
        // The right and bottom edges are exclusive: with X = 5 and a width of W the last column
        // inside is 4 + W.
        const bool Inside = PX >= X && PX < X + W && PY >= Y && PY < Y + H;
        if (C == funcs::clBlack) {
          EXPECT_TRUE(Inside) << PX << "," << PY;
          ++Ink;
        } else {
          // The condition groups as (Inside && !Clear): fuchsia is expected only inside the cell
          // with a solid brush. With a clear brush the white shows through between the strokes.
          EXPECT_EQ(C, Inside && !Clear ? Fuchsia : funcs::clWhite) << PX << "," << PY;
        }
      }
    EXPECT_GT(Ink, 0);
  }
}

// A bitmap without a size has nothing to paint on; drawing must neither fail nor give it a size.
TEST(TextOut, OnAnEmptyBitmapDoesNothing) {
  platform::TBitmap Bitmap;
  Bitmap.Canvas().TextOut(0, 0, "Ab");
  EXPECT_TRUE(Bitmap.Empty());
}
