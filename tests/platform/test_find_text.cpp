// The find-text operation: the text is drawn, then searched as a pattern whose background is
// transparent.
#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <string>

#include "bitmap.h"
#include "clipboard.h"
#include "funcs.h"

using funcs::TColor;
using funcs::TRect;
using funcs::TRects;
using funcs::TSFont;

namespace {

// The font used wherever a test names no other; scenes and searches share it, so the drawn text
// and the pattern have the same look.
const TSFont Font{"DejaVu Sans", 8, funcs::clBlack, 0};

// A picture of Width x Height in Ground, with texts drawn on it by TextAt.
class TScene {
public:
  TScene(int Width, int Height, TColor Ground) {
    FBitmap.SetSize(Width, Height);
    Fill(0, 0, Width, Height, Ground);
  }
  void Fill(int X, int Y, int W, int H, TColor Colour) {
    platform::TCanvas& Canvas = FBitmap.Canvas();
    Canvas.Pen.Style = platform::TPenStyle::Clear;
    // TextAt leaves the brush style clear, so the style is set again on every fill. That lets
    // fills and texts be mixed in any order.
    Canvas.Brush.Style = platform::TBrushStyle::Solid;
    Canvas.Brush.Color = Colour;
    // The rectangle reaches one pixel past the area on each side, so the undrawn outline cannot
    // leave a rim of the old colour. Fill(120, 0, 120, 40) passes 119,-1,241,41; keep other
    // drawings clear of that margin.
    Canvas.Rectangle(X - 1, Y - 1, X + W + 1, Y + H + 1);
  }
  // The text with no ground of its own, as another program draws a label on a panel.
  void TextAt(int X, int Y, const std::string& Text, const TSFont& F = Font) {
    platform::TCanvas& Canvas = FBitmap.Canvas();
    Canvas.SetFont(F);
    // With a clear brush TextOut paints no box behind the letters, so the scene's ground stays
    // visible between them.
    Canvas.Brush.Style = platform::TBrushStyle::Clear;
    Canvas.TextOut(X, Y, Text);
  }
  funcs::TFastDIB Dib() const {
    funcs::TFastDIB D;
    D.CopyFromBitmap(FBitmap);
    return D;
  }
  const platform::TBitmap& Bitmap() const { return FBitmap; }

private:
  platform::TBitmap FBitmap;
};

// The size of a text as the canvas measures it. Hits are reported with this size, not with the
// extent of the inked pixels.
struct TCell {
  int W, H;
};
TCell CellOf(const std::string& Text, const TSFont& F = Font) {
  platform::TBitmap B;
  B.Canvas().SetFont(F);
  return {B.Canvas().TextWidth(Text), B.Canvas().TextHeight(Text)};
}

std::string RectText(int X, int Y, TCell Cell) {
  return std::to_string(X) + "," + std::to_string(Y) + "," + std::to_string(Cell.W) + "," +
         std::to_string(Cell.H);
}

std::string Find(const funcs::TFastDIB& Haystack, const std::string& Text, const TSFont& F = Font,
                 bool FirstOnly = false, const std::string& Rect = "0,0,0,0") {
  std::string Result;
  const bool Found = funcs::FindTextIn(Haystack, Text, F, FirstOnly, Rect, Result);
  // Result starts empty, so the return value must be true exactly when some text came back.
  EXPECT_EQ(Found, !Result.empty());
  return Result;
}

} // namespace

TEST(TextBackgroundColor, WhiteOnlyForExactlyFuchsia) {
  const struct {
    TColor Text, Background;
  } Cases[] = {
      {funcs::clFuchsia, funcs::clWhite}, {0x01FF00FF, funcs::clFuchsia},
      {0x80FF00FF, funcs::clFuchsia},     {funcs::clWhite, funcs::clFuchsia},
      {funcs::clBlack, funcs::clFuchsia}, {0xFF00FE, funcs::clFuchsia},
      {funcs::clRed, funcs::clFuchsia},
  };
  // The comparison covers the whole 32-bit value: 0x01FF00FF has the colour bytes of fuchsia but
  // still gets the fuchsia background, because its top byte is not zero. 0xFF00FE is off by one in
  // a single channel and gets it too.
  for (const auto& C : Cases)
    EXPECT_EQ(funcs::TextBackgroundColor(C.Text), C.Background) << std::hex << C.Text;
}

TEST(FindText, FindsTheTextWhereItWasDrawn) {
  TScene Scene(200, 60, 0xD8E4EC);
  Scene.TextAt(40, 12, "Ab");
  EXPECT_EQ(Find(Scene.Dib(), "Ab"), RectText(40, 12, CellOf("Ab")));
}

TEST(FindText, ReadsTheClipboardPicture) {
  TScene Scene(200, 60, 0xD8E4EC);
  Scene.TextAt(40, 12, "Ab");
  platform::PutBitmapOnClipboard(Scene.Bitmap());
  std::string Result;
  EXPECT_TRUE(funcs::FindText("Ab", Font, false, "", Result));
  EXPECT_EQ(Result, RectText(40, 12, CellOf("Ab")));
}

TEST(FindText, NoPictureOnTheClipboardIsNoHit) {
  QGuiApplication::clipboard()->clear();
  // The old text must be gone afterwards: no picture clears the result just as no hit does.
  std::string Result = "stale";
  EXPECT_FALSE(funcs::FindText("Ab", Font, false, "", Result));
  EXPECT_EQ(Result, "");
}

TEST(FindText, FindsTheTextOnAnyGround) {
  TScene Scene(240, 40, funcs::clWhite);
  // The left half stays white and the right half becomes 0x602010, with one text on each. A single
  // pattern can match both only if its background is skipped and no letter pixel is blended with
  // the ground.
  Scene.Fill(120, 0, 120, 40, 0x602010);
  Scene.TextAt(10, 5, "Ab");
  Scene.TextAt(150, 20, "Ab");
  const TCell Cell = CellOf("Ab");
  EXPECT_EQ(Find(Scene.Dib(), "Ab"), RectText(10, 5, Cell) + ";" + RectText(150, 20, Cell));
  EXPECT_EQ(Find(Scene.Dib(), "Ab", Font, true), RectText(10, 5, Cell));
}

// Fuchsia text is drawn on white, and white is then what the search ignores.
TEST(FindText, FuchsiaTextIsFoundOnFuchsiaFreeAndWhiteGrounds) {
  const TSFont Pink{"DejaVu Sans", 10, funcs::clFuchsia, funcs::fsBold};
  TScene Scene(240, 40, funcs::clWhite);
  // On the white half the pattern's white background would match even if it were compared; the
  // black half proves that it is skipped.
  Scene.Fill(120, 0, 120, 40, funcs::clBlack);
  Scene.TextAt(10, 5, "Ab", Pink);
  Scene.TextAt(150, 20, "Ab", Pink);
  const TCell Cell = CellOf("Ab", Pink);
  EXPECT_EQ(Find(Scene.Dib(), "Ab", Pink), RectText(10, 5, Cell) + ";" + RectText(150, 20, Cell));
}

TEST(FindText, OtherDrawingsAreNotFound) {
  TScene Scene(200, 60, funcs::clWhite);
  Scene.TextAt(40, 12, "Ab");
  const funcs::TFastDIB Dib = Scene.Dib();
  // Each case changes one thing about the drawn text. The colour case differs from black by 1 in
  // one channel, so colours have to match exactly.
  const struct {
    const char* Why;
    std::string Text;
    TSFont F;
  } Cases[] = {
      {"other text", "Ax", Font},
      {"other size", "Ab", {"DejaVu Sans", 9, funcs::clBlack, 0}},
      {"other face", "Ab", {"DejaVu Serif", 8, funcs::clBlack, 0}},
      {"other colour", "Ab", {"DejaVu Sans", 8, 0x010000, 0}},
      {"bold", "Ab", {"DejaVu Sans", 8, funcs::clBlack, funcs::fsBold}},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(Find(Dib, C.Text, C.F), "") << C.Why;
}

TEST(FindText, SearchesOnlyInsideTheSearchRectangle) {
  TScene Scene(200, 60, funcs::clWhite);
  Scene.TextAt(40, 12, "Ab");
  const funcs::TFastDIB Dib = Scene.Dib();
  const std::string Hit = RectText(40, 12, CellOf("Ab"));
  EXPECT_EQ(Find(Dib, "Ab", Font, false, "30,5,100,40"), Hit);
  // The window starts one pixel to the right of the text's left edge at 40, and that is enough to
  // lose the hit.
  EXPECT_EQ(Find(Dib, "Ab", Font, false, "41,5,100,40"), "");
  // A rectangle that cannot be read counts as none, so the whole picture is searched.
  EXPECT_EQ(Find(Dib, "Ab", Font, false, "not a rectangle"), Hit);
}

// No pixel to compare would match at every position.
TEST(FindText, TextWithoutPixelsIsNotFound) {
  TScene Scene(100, 40, funcs::clFuchsia);
  Scene.TextAt(10, 5, "Ab");
  const funcs::TFastDIB Dib = Scene.Dib();
  EXPECT_EQ(Find(Dib, ""), "");
  EXPECT_EQ(Find(Dib, "   "), "");
  // Drawn in the fuchsia of its own ground: the flag byte is not a colour.
  EXPECT_EQ(Find(Dib, "Ab", {"DejaVu Sans", 8, 0x01FF00FF, 0}), "");
}

TEST(FindText, TextOfNoSizeIsNotFound) {
  TScene Scene(100, 40, funcs::clWhite);
  // With both black and white ground in the picture, a pattern of either plain colour would find a
  // place to match, so a size of zero or less must give no pattern at all.
  Scene.Fill(0, 20, 100, 20, funcs::clBlack);
  for (int Size : {0, -1, -8})
    EXPECT_EQ(Find(Scene.Dib(), "Ab", {"DejaVu Sans", Size, funcs::clBlack, 0}), "") << Size;
}

TEST(FindText, TextLargerThanThePictureIsNotFound) {
  TScene Scene(20, 10, funcs::clWhite);
  EXPECT_EQ(Find(Scene.Dib(), "Ab", {"DejaVu Sans", 400, funcs::clBlack, 0}), "");
  // A DIB that was never given a size is searched without a hit as well.
  EXPECT_EQ(Find(funcs::TFastDIB(), "Ab"), "");
}

TEST(FindRenderedText, AppendsToTheHitsAlreadyThere) {
  TScene Scene(200, 60, funcs::clWhite);
  Scene.TextAt(40, 12, "Ab");
  const TCell Cell = CellOf("Ab");
  const TRect Earlier{1, 2, 3, 4};
  // The list starts with an unrelated record, which must stay first and unchanged when the hit is
  // added.
  TRects Rects{Earlier};
  EXPECT_TRUE(funcs::FindRenderedText(Scene.Dib(), Font, false, "Ab", {0, 0, 0, 0}, Rects));
  ASSERT_EQ(Rects.size(), 2u);
  EXPECT_EQ(Rects[0], Earlier);
  // Hit records: Left x, Top y + h, Right x + w, Bottom y.
  EXPECT_EQ(Rects[1], (TRect{40, 12 + Cell.H, 40 + Cell.W, 12}));

  EXPECT_FALSE(funcs::FindRenderedText(Scene.Dib(), Font, false, "", {0, 0, 0, 0}, Rects));
  // A search without a hit leaves the list alone, unlike the text result of FindText, which is
  // cleared.
  EXPECT_EQ(Rects.size(), 2u);
}
