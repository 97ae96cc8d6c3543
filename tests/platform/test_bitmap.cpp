// The bitmap and its drawing surface: rectangles with pens and brushes, block copies, pixels,
// resizing, files, and copies that keep their own surface.
#include <QTemporaryDir>
#include <climits>
#include <filesystem>
#include <gtest/gtest.h>

#include "bitmap.h"
#include "fastdib.h"

using namespace platform;
using funcs::TColor;

namespace {

// Pins down the pixel-level behaviour of the bitmap and its canvas. Most tests start from a bitmap
// painted in one colour, draw on it, then read pixels back singly or as a character picture.
// Colours hold red in the low byte, then green, then blue. Right and bottom edges of rectangles
// are exclusive, and whatever falls outside the bitmap is clipped. The later tests carry pixels
// through copies, moves, files, QImage and the engine's TFastDIB, whose rows count from the
// bottom.
constexpr TColor Green = 0x00FF00;
constexpr TColor Gray = 0x808080;

// With a clear pen the brush reaches the rectangle's edges, so the single call colours the whole
// bitmap. The clear pen and solid brush stay set on the canvas, so a test that needs an outline
// must set its own pen.
TBitmap Filled(int W, int H, TColor Color) {
  TBitmap B;
  B.SetSize(W, H);
  B.Canvas().Brush = {Color, TBrushStyle::Solid};
  B.Canvas().Pen.Style = TPenStyle::Clear;
  B.Canvas().Rectangle(0, 0, W, H);
  return B;
}

// Each pixel as one character: '.' for Background, 'P' for the pen, 'B' for the brush colour.
std::string Picture(const TBitmap& B, TColor Background, TColor PenColor, TColor BrushColor) {
  std::string S;
  for (int Y = 0; Y < B.Height(); ++Y) {
    for (int X = 0; X < B.Width(); ++X) {
      TColor C = B.Canvas().Pixel(X, Y);
      // The background is compared first and wins if two of the colours are equal. A '?' marks a
      // colour the caller did not name, so a stray colour shows up in the comparison instead of
      // passing as background.
      S += C == Background ? '.' : C == PenColor ? 'P' : C == BrushColor ? 'B' : '?';
    }
    S += '\n';
  }
  return S;
}

// Name becomes the suffix of the generated test's name, so it must be unique in the suite and hold
// only letters, digits and underscores.
struct TRectangleCase {
  const char* Name;
  TPenStyle Pen;
  TBrushStyle Brush;
  const char* Expected; // a 9 x 7 picture after Rectangle(1, 1, 8, 6)
};

class RectangleTest : public ::testing::TestWithParam<TRectangleCase> {};

TEST_P(RectangleTest, OutlineOnFirstAndLastInsideColumnAndRow) {
  const TRectangleCase& Case = GetParam();
  TBitmap B = Filled(9, 7, Green);
  B.Canvas().Pen = {funcs::clBlack, Case.Pen};
  B.Canvas().Brush = {funcs::clRed, Case.Brush};
  // The exclusive edges 8 and 6 put the outline on columns 1 and 7 and on rows 1 and 5, leaving a
  // one-pixel green border that shows any overdraw.
  B.Canvas().Rectangle(1, 1, 8, 6);
  EXPECT_EQ(Picture(B, Green, funcs::clBlack, funcs::clRed), Case.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    PenAndBrush, RectangleTest,
    ::testing::Values(TRectangleCase{"SolidPenClearBrush", TPenStyle::Solid, TBrushStyle::Clear,
                                     ".........\n"
                                     ".PPPPPPP.\n"
                                     ".P.....P.\n"
                                     ".P.....P.\n"
                                     ".P.....P.\n"
                                     ".PPPPPPP.\n"
                                     ".........\n"},
                      TRectangleCase{"SolidPenSolidBrush", TPenStyle::Solid, TBrushStyle::Solid,
                                     ".........\n"
                                     ".PPPPPPP.\n"
                                     ".PBBBBBP.\n"
                                     ".PBBBBBP.\n"
                                     ".PBBBBBP.\n"
                                     ".PPPPPPP.\n"
                                     ".........\n"},
                      TRectangleCase{"ClearPenSolidBrush", TPenStyle::Clear, TBrushStyle::Solid,
                                     ".........\n"
                                     ".BBBBBBB.\n"
                                     ".BBBBBBB.\n"
                                     ".BBBBBBB.\n"
                                     ".BBBBBBB.\n"
                                     ".BBBBBBB.\n"
                                     ".........\n"},
                      // Every other pixel, counted from the top-left corner; the gaps show
                      // the picture.
                      TRectangleCase{"DotPenClearBrush", TPenStyle::Dot, TBrushStyle::Clear,
                                     ".........\n"
                                     ".P.P.P.P.\n"
                                     ".........\n"
                                     ".P.....P.\n"
                                     ".........\n"
                                     ".P.P.P.P.\n"
                                     ".........\n"},
                      TRectangleCase{"ClearPenClearBrush", TPenStyle::Clear, TBrushStyle::Clear,
                                     ".........\n"
                                     ".........\n"
                                     ".........\n"
                                     ".........\n"
                                     ".........\n"
                                     ".........\n"
                                     ".........\n"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(CanvasRectangleTest, DottedOutlineAlternatesAlongTheSidesToo) {
  TBitmap B = Filled(9, 7, Green);
  B.Canvas().Pen = {funcs::clBlack, TPenStyle::Dot};
  B.Canvas().Brush.Style = TBrushStyle::Clear;
  B.Canvas().Rectangle(1, 1, 8, 6);
  for (int Y = 1; Y < 6; ++Y) {
    EXPECT_EQ(B.Canvas().Pixel(1, Y), (Y - 1) % 2 == 0 ? funcs::clBlack : Green) << Y;
    // The right column is 6 pixels from the left one, so its dots follow the parity of column plus
    // row offset from the corner. At Y = 2 that is 1 + 6 = 7, odd, hence a gap.
    EXPECT_EQ(B.Canvas().Pixel(7, Y), (Y - 1 + 6) % 2 == 0 ? funcs::clBlack : Green) << Y;
  }
}

// The hatch is anchored at the bitmap's corner, not the rectangle's. The rectangle's own corner
// (3, 2) therefore stays green: 3 differs from 2, and 3 + 2 is not 7.
TEST(CanvasRectangleTest, CrossHatchBrushPaintsOnlyDiagonalLinesAlignedToTheOrigin) {
  TBitmap B = Filled(16, 16, Green);
  B.Canvas().Pen.Style = TPenStyle::Clear;
  B.Canvas().Brush = {funcs::clRed, TBrushStyle::DiagCross};
  B.Canvas().Rectangle(3, 2, 16, 16);
  // Inside the rectangle: red exactly on both diagonals of every 8 x 8 cell of the bitmap.
  int Red = 0, Visible = 0;
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 16; ++X) {
      bool Inside = X >= 3 && Y >= 2;
      // The two diagonals of a cell are the pixels with equal remainders and those whose
      // remainders add up to 7, such as (4, 3).
      bool OnLine = (X % 8) == (Y % 8) || (X % 8) + (Y % 8) == 7;
      EXPECT_EQ(B.Canvas().Pixel(X, Y), Inside && OnLine ? funcs::clRed : Green) << X << "," << Y;
      (B.Canvas().Pixel(X, Y) == funcs::clRed ? Red : Visible)++;
    }
  // Here 46 pixels are red and 210 are green, so the limit of 3 * 46 = 138 is passed with room to
  // spare.
  EXPECT_GT(Visible, 3 * Red); // the screenshot still shows between the lines
  EXPECT_EQ(B.Canvas().Pixel(8, 8), funcs::clRed);
  EXPECT_EQ(B.Canvas().Pixel(4, 3), funcs::clRed);
  EXPECT_EQ(B.Canvas().Pixel(4, 4), funcs::clRed);
  // Next to the line but not on it: the remainders differ and 5 + 3 is 8, not 7.
  EXPECT_EQ(B.Canvas().Pixel(5, 3), Green);
}

TEST(CanvasRectangleTest, HatchedRectangleWithDottedOutlineKeepsTheOutlineOnTop) {
  TBitmap B = Filled(12, 12, Green);
  B.Canvas().Pen = {funcs::clBlack, TPenStyle::Dot};
  B.Canvas().Brush = {funcs::clRed, TBrushStyle::DiagCross};
  B.Canvas().Rectangle(0, 0, 12, 12);
  EXPECT_EQ(B.Canvas().Pixel(0, 0), funcs::clBlack);
  EXPECT_EQ(B.Canvas().Pixel(1, 0), Green); // a gap of the outline, not the hatch
  // The first pixel inside the outline lies on the cell's main diagonal, while (2, 1) beside it is
  // on neither diagonal.
  EXPECT_EQ(B.Canvas().Pixel(1, 1), funcs::clRed);
  EXPECT_EQ(B.Canvas().Pixel(2, 1), Green);
}

TEST(CanvasRectangleTest, CoordinatesOutsideAreClipped) {
  TBitmap B = Filled(6, 6, Green);
  B.Canvas().Pen = {funcs::clBlack, TPenStyle::Solid};
  B.Canvas().Brush = {funcs::clRed, TBrushStyle::Solid};
  // The rectangle spans -4 to 2 both ways. Its left and top outline fall off the bitmap and must
  // not be moved to the visible edge, so only the right column and bottom row, both at 2, show the
  // pen.
  B.Canvas().Rectangle(-4, -4, 3, 3);
  EXPECT_EQ(Picture(B, Green, funcs::clBlack, funcs::clRed), "BBP...\n"
                                                             "BBP...\n"
                                                             "PPP...\n"
                                                             "......\n"
                                                             "......\n"
                                                             "......\n");
  // The width INT_MAX - INT_MIN does not fit in an int, so these coordinates test the clipping
  // arithmetic as well as the drawing.
  B.Canvas().Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX); // no crash, all inside
  B.Canvas().Rectangle(100, 100, 200, 200);
  B.Canvas().Rectangle(3, 3, 3, 3);
  TBitmap Empty;
  Empty.Canvas().Rectangle(0, 0, 10, 10);
  EXPECT_TRUE(Empty.Empty());
}

TEST(CanvasTest, DrawIsClippedOnEverySide) {
  TBitmap Source(Filled(4, 4, Gray));
  Source.Canvas().SetPixel(0, 0, funcs::clRed);
  Source.Canvas().SetPixel(3, 3, funcs::clBlue);
  TBitmap B = Filled(5, 5, Green);
  // Source pixel (3, 3) lands on (0, 0) and the other 15 fall outside. The draw at (4, 4) below is
  // the mirror case, where only source pixel (0, 0) remains.
  B.Canvas().Draw(-3, -3, Source);
  EXPECT_EQ(B.Canvas().Pixel(0, 0), funcs::clBlue);
  EXPECT_EQ(B.Canvas().Pixel(1, 0), Green);
  B.Canvas().Draw(4, 4, Source);
  EXPECT_EQ(B.Canvas().Pixel(4, 4), funcs::clRed);
  EXPECT_EQ(B.Canvas().Pixel(3, 4), Green);
  // Adding the source's size to INT_MAX would overflow an int. These two draws and the empty
  // source must leave the bitmap as it was, which the centre pixel samples.
  B.Canvas().Draw(INT_MAX, INT_MIN, Source);
  B.Canvas().Draw(INT_MIN, INT_MAX, Source);
  B.Canvas().Draw(0, 0, TBitmap());
  EXPECT_EQ(B.Canvas().Pixel(2, 2), Green);
}

// Source and destination are the same pixels, shifted by one. A plain left-to-right copy in place
// would read the red it had just written and smear it over the rest of the row; pixel 2 must get
// the old green of pixel 1.
TEST(CanvasTest, DrawOntoItselfReadsTheOriginalPixels) {
  TBitmap B = Filled(4, 1, Green);
  B.Canvas().SetPixel(0, 0, funcs::clRed);
  B.Canvas().Draw(1, 0, B);
  EXPECT_EQ(B.Canvas().Pixel(1, 0), funcs::clRed);
  EXPECT_EQ(B.Canvas().Pixel(2, 0), Green);
}

TEST(CanvasTest, CopyRectTakesTheEdgeRectangleAndBlackOutsideTheSource) {
  TBitmap Source = Filled(4, 4, Gray);
  Source.Canvas().SetPixel(3, 3, funcs::clRed);
  TBitmap B = Filled(6, 6, Green);
  // Source columns and rows 2..5: the lower-right 2 x 2 of the source, then off its edge.
  B.Canvas().CopyRect({1, 1, 5, 5}, Source, {2, 2, 6, 6});
  // Source coordinates are the destination's plus one: (2, 2) receives the red pixel (3, 3), while
  // columns and rows 3 and 4 ask for 4 and 5, outside the source, and turn black. Gray is not
  // among the named colours and prints as '?'.
  EXPECT_EQ(Picture(B, Green, funcs::clRed, funcs::clBlack), "......\n"
                                                             ".??BB.\n"
                                                             ".?PBB.\n"
                                                             ".BBBB.\n"
                                                             ".BBBB.\n"
                                                             "......\n");
  // The '?' in the picture only says "some other colour", so the gray is checked by value here.
  EXPECT_EQ(B.Canvas().Pixel(1, 1), Gray);
  // A destination partly off the bitmap.
  B.Canvas().CopyRect({-2, 4, 2, 8}, Source, {0, 0, 4, 4});
  // The clipped-off left part still counts in the mapping: destination column 0 is two past the
  // left edge at -2, so it takes source column 2. Column 2 is the exclusive right edge and keeps
  // its green.
  EXPECT_EQ(B.Canvas().Pixel(0, 4), Gray);
  EXPECT_EQ(B.Canvas().Pixel(1, 5), Gray);
  EXPECT_EQ(B.Canvas().Pixel(2, 5), Green);
  B.Canvas().CopyRect({0, 0, 0, 0}, Source, {0, 0, 0, 0});
  B.Canvas().CopyRect({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, Source, {0, 0, 1, 1});
}

TEST(CanvasTest, PixelOutsideIsInvalidAndColoursKeepRedInTheLowByte) {
  TBitmap B = Filled(3, 2, Green);
  for (auto [X, Y] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {INT_MIN, INT_MAX}}) {
    EXPECT_EQ(B.Canvas().Pixel(X, Y), clInvalid);
    B.Canvas().SetPixel(X, Y, funcs::clRed);
  }
  B.Canvas().SetPixel(2, 1, 0x332211);
  EXPECT_EQ(B.Canvas().Pixel(2, 1), TColor(0x332211));
  // QRgb keeps red in the high colour byte, the reverse of TColor, so 0x332211 has to come out as
  // red 0x11, green 0x22 and blue 0x33.
  EXPECT_EQ(B.Image().pixel(2, 1), qRgb(0x11, 0x22, 0x33));
  EXPECT_EQ(TBitmap().Canvas().Pixel(0, 0), clInvalid);
}

TEST(BitmapTest, ResizingKeepsTheTopLeftAndAddsBlack) {
  TBitmap B = Filled(3, 2, Green);
  B.SetSize(5, 4);
  EXPECT_EQ(B.Width(), 5);
  EXPECT_EQ(B.Height(), 4);
  EXPECT_EQ(B.Canvas().Pixel(2, 1), Green);
  EXPECT_EQ(B.Canvas().Pixel(3, 1), funcs::clBlack);
  EXPECT_EQ(B.Canvas().Pixel(0, 2), funcs::clBlack);
  // Changing one dimension keeps the other, so the bitmap is now 1 x 4 until the height of 0
  // empties it. A negative size also gives an empty bitmap rather than an error.
  B.SetWidth(1);
  EXPECT_EQ(B.Width(), 1);
  EXPECT_EQ(B.Canvas().Pixel(0, 0), Green);
  B.SetHeight(0);
  EXPECT_TRUE(B.Empty());
  B.SetSize(-5, 3);
  EXPECT_TRUE(B.Empty());
}

// With a height of 0 there are no pixels yet, but the width must be remembered, or setting the two
// dimensions one after the other would lose the first.
TEST(BitmapTest, WidthSetBeforeHeightTakesEffectWithTheHeight) {
  TBitmap B;
  B.SetWidth(7);
  EXPECT_TRUE(B.Empty());
  B.SetHeight(3);
  EXPECT_EQ(B.Width(), 7);
  EXPECT_EQ(B.Height(), 3);
  EXPECT_EQ(B.Canvas().Pixel(6, 2), funcs::clBlack);
}

// A canvas draws on the bitmap that owns it. If a copy or move carried over the link to the
// source's pixels, drawing on the new bitmap would change the old one, so each step draws on the
// new object and then looks at the pixels of one or both.
TEST(BitmapTest, CopiesAndMovesDrawOnTheirOwnPixelsWithTheSettingsCopied) {
  TBitmap Original = Filled(4, 4, Green);
  Original.Canvas().Pen = {funcs::clBlue, TPenStyle::Dot};
  Original.Canvas().Brush = {funcs::clRed, TBrushStyle::Clear};

  TBitmap Copy(Original);
  EXPECT_EQ(Copy.Canvas().Pen.Color, funcs::clBlue);
  EXPECT_EQ(Copy.Canvas().Brush.Style, TBrushStyle::Clear);
  Copy.Canvas().SetPixel(0, 0, funcs::clWhite);
  EXPECT_EQ(Copy.Canvas().Pixel(0, 0), funcs::clWhite);
  EXPECT_EQ(Original.Canvas().Pixel(0, 0), Green);

  TBitmap Assigned;
  Assigned = Original;
  Assigned.Canvas().SetPixel(1, 1, funcs::clWhite);
  EXPECT_EQ(Original.Canvas().Pixel(1, 1), Green);
  EXPECT_EQ(Assigned.Canvas().Pen.Style, TPenStyle::Dot);

  TBitmap Moved(std::move(Copy));
  Moved.Canvas().SetPixel(2, 2, funcs::clWhite);
  EXPECT_EQ(Moved.Canvas().Pixel(2, 2), funcs::clWhite);
  EXPECT_EQ(Moved.Canvas().Pen.Color, funcs::clBlue);
  EXPECT_TRUE(Copy.Empty()); // NOLINT(bugprone-use-after-move): a moved-from bitmap is empty
  // The canvas of a moved-from bitmap must still accept calls; with no pixels left, this has
  // nothing to write to.
  Copy.Canvas().SetPixel(0, 0, funcs::clRed);

  TBitmap MoveAssigned;
  MoveAssigned = std::move(Moved);
  MoveAssigned.Canvas().SetPixel(3, 3, funcs::clWhite);
  EXPECT_EQ(MoveAssigned.Canvas().Pixel(3, 3), funcs::clWhite);
  // This pixel was set before the move, so it shows that the picture travelled along and not just
  // the size.
  EXPECT_EQ(MoveAssigned.Canvas().Pixel(2, 2), funcs::clWhite);
}

// GoogleTest builds a new fixture object for each test, so each gets its own folder, deleted with
// its contents when the object goes. The same file name can therefore be used in several tests.
class BitmapFileTest : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  std::string Path(const char* Name) { return Dir.filePath(Name).toStdString(); }
};

TEST_F(BitmapFileTest, SavedPicturesLoadBackPixelForPixel) {
  TBitmap B;
  B.SetSize(5, 3); // an odd width: rows are padded in the file
  // Red grows by 40 per column and green by 70 per row, with maxima of 161 and 142, so no channel
  // spills into the next. All 15 colours differ, which makes swapped rows, columns or channels
  // visible.
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 5; ++X)
      B.Canvas().SetPixel(X, Y, TColor(X * 40 + 1) | TColor(Y * 70 + 2) << 8 | TColor(X * Y) << 16);
  B.SaveToFile(Path("b.bmp"));
  TBitmap Loaded;
  Loaded.LoadFromFile(Path("b.bmp"));
  // The size is asserted, not just expected, so that a wrong one ends the test before the pixel
  // loop.
  ASSERT_EQ(Loaded.Width(), 5);
  ASSERT_EQ(Loaded.Height(), 3);
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 5; ++X)
      EXPECT_EQ(Loaded.Canvas().Pixel(X, Y), B.Canvas().Pixel(X, Y)) << X << "," << Y;
  // The engine reads the same file the same way: top row is the last row index.
  funcs::TFastDIB Dib;
  Dib.ReadBmpFile(Path("b.bmp"));
  // PixelAt takes the row first and counts from the bottom: row 2 of 3 is the top one, so (2, 4)
  // is the canvas pixel (4, 0).
  funcs::TColorTriple Top = Dib.PixelAt(2, 4);
  EXPECT_EQ(TColor(Top.R) | TColor(Top.G) << 8 | TColor(Top.B) << 16, B.Canvas().Pixel(4, 0));
}

TEST_F(BitmapFileTest, AnEmptyBitmapSavesAsAnEmptyFile) {
  TBitmap().SaveToFile(Path("empty.bmp"));
  EXPECT_TRUE(std::filesystem::exists(Path("empty.bmp")));
  EXPECT_EQ(std::filesystem::file_size(Path("empty.bmp")), 0u);
}

TEST_F(BitmapFileTest, LoadingSomethingElseFailsAndKeepsThePicture) {
  TBitmap B = Filled(2, 2, Green);
  // A file of zero bytes exists but holds no bitmap, which gives the case of unreadable content as
  // opposed to a missing file.
  TBitmap().SaveToFile(Path("empty.bmp"));
  EXPECT_THROW(B.LoadFromFile(Path("empty.bmp")), funcs::EBitmapError);
  EXPECT_THROW(B.LoadFromFile(Path("missing.bmp")), std::runtime_error);
  // Both failed loads must leave the old size and pixels in place, so a caller that catches the
  // exception still has its picture.
  EXPECT_EQ(B.Width(), 2);
  EXPECT_EQ(B.Canvas().Pixel(1, 1), Green);
  EXPECT_THROW(B.SaveToFile(Path("no/such/folder/x.bmp")), std::runtime_error);
}

TEST(BitmapTest, SetImageConvertsAndKeepsTheDrawingSettings) {
  TBitmap B;
  B.Canvas().Pen.Color = funcs::clBlue;
  QImage Source(2, 1, QImage::Format_ARGB32);
  Source.setPixel(0, 0, qRgba(10, 20, 30, 255));
  Source.setPixel(1, 0, qRgba(40, 50, 60, 255));
  B.SetImage(Source);
  EXPECT_EQ(B.Image().format(), QImage::Format_RGB32);
  // The bytes are 40 = 0x28 for red, 50 = 0x32 for green and 60 = 0x3C for blue, with red lowest;
  // the source's alpha is dropped by the RGB32 format.
  EXPECT_EQ(B.Canvas().Pixel(1, 0), TColor(0x3C3228));
  EXPECT_EQ(B.Canvas().Pen.Color, funcs::clBlue);
  B.SetImage(QImage());
  EXPECT_TRUE(B.Empty());
}

} // namespace

// The engine takes a bitmap's pixels without copying them; drawing on the bitmap afterwards, or
// writing the engine's picture, changes only the one written.
TEST(BitmapTest, TheEngineSharesABitmapsPixelsUntilEitherIsWritten) {
  TBitmap B;
  B.SetSize(3, 2);
  for (int Y = 0; Y < 2; ++Y)
    for (int X = 0; X < 3; ++X)
      B.Canvas().SetPixel(X, Y, TColor(X * 50 + 1) | TColor(Y * 90 + 2) << 8 | 0x330000);
  funcs::TFastDIB Dib;
  Dib.CopyFromBitmap(B);
  EXPECT_TRUE(Dib.PixelsAdopted());
  // Packs an engine pixel into the canvas's colour layout so that the two can be compared
  // directly.
  auto Slot = [](funcs::TColorTriple T) {
    return TColor(T.R) | TColor(T.G) << 8 | TColor(T.B) << 16;
  };
  for (int Y = 0; Y < 2; ++Y)
    for (int X = 0; X < 3; ++X)
      EXPECT_EQ(Slot(Dib.PixelAt(1 - Y, X)), B.Canvas().Pixel(X, Y)) << X << "," << Y;
  // Pixel (0, 0) was set to 0x330201, and the engine must keep showing that after the bitmap's own
  // pixel changes.
  const TColor Before = B.Canvas().Pixel(0, 0);
  B.Canvas().SetPixel(0, 0, 0x123456);
  EXPECT_EQ(Slot(Dib.PixelAt(1, 0)), Before) << "drawing on the bitmap reached the engine";
  // Taken before the engine's picture is written, so the copy must still show the old pixel
  // afterwards.
  funcs::TFastDIB Copy = Dib;
  // Asking for a writable row must first give Dib pixels of its own. Row 1 of 2 is the top one and
  // blue comes first in a pixel, so 0x330201 becomes 0x770201.
  Dib.RowPtr(1)[0] = 0x77; // the top row's first blue byte
  EXPECT_FALSE(Dib.PixelsAdopted());
  EXPECT_EQ(Slot(Dib.PixelAt(1, 0)), (Before & 0x00FFFF) | 0x770000);
  EXPECT_EQ(Slot(Copy.PixelAt(1, 0)), Before);
  // A pixel nobody wrote to, in the bottom row, must have survived the separation on both sides.
  EXPECT_EQ(Slot(Dib.PixelAt(0, 2)), B.Canvas().Pixel(2, 1));
}
