#include "find.h"

#include "bitmap.h"
#include "colors.h"
#include "matcher.h"
#include "texts.h"

namespace funcs {

namespace {

bool HasOpaquePixel(const TFastDIB& Pattern, TColorTriple TransColor) {
  for (int Row = 0; Row < Pattern.Height(); ++Row)
    for (int Col = 0; Col < Pattern.Width(); ++Col)
      if (!SameColor(Pattern.PixelAt(Row, Col), TransColor)) return true;
  return false;
}

} // namespace

TColor TextBackgroundColor(TColor TextColor) {
  return TextColor == clFuchsia ? clWhite : clFuchsia;
}

bool DrawTextPattern(const TSFont& Font, const std::string& Text, int MaxWidth, int MaxHeight,
                     TFastDIB& Pattern, TColorTriple& TransColor) {
  if (Text.empty() || Font.Size <= 0) return false;
  platform::TBitmap TextBitmap;
  platform::TCanvas& Canvas = TextBitmap.Canvas();
  Canvas.SetFont(Font);
  const int Width = Canvas.TextWidth(Text);
  const int Height = Canvas.TextHeight(Text);
  if (Width <= 0 || Height <= 0) return false;
  // A cell larger than the picture fits nowhere; do not draw a giant bitmap to learn that.
  if (Width > MaxWidth || Height > MaxHeight) return false;
  TextBitmap.SetWidth(Width);
  TextBitmap.SetHeight(Height);

  const TColor Background = TextBackgroundColor(Font.Color);
  Canvas.Brush.Color = Background;
  Canvas.Brush.Style = platform::TBrushStyle::Solid;
  // The outline lies outside the bitmap; only the fill lands on it.
  Canvas.Rectangle(-1, -1, Width + 1, Height + 1);
  Canvas.TextOut(0, 0, Text);

  Pattern.Allocate(Width, Height, 24);
  Pattern.CopyFromBitmap(TextBitmap);
  // Only pixels unlike the background take part. A text that leaves none (blanks only, or a
  // colour whose pixels equal the background) would match at every position: not drawn.
  TransColor = ColorToTriple(Background);
  return HasOpaquePixel(Pattern, TransColor);
}

bool FindRenderedText(const TFastDIB& Haystack, const TSFont& Font, bool FirstOnly,
                      const std::string& Text, TRect SearchRect, TRects& Rects) {
  // An empty pattern would match at every position; a text without pixels is never "found".
  // No size (a size field that is not a number reads as 0): nothing another program shows.
  // Drawn at the smallest size, a speck of a pattern would match all over the picture.
  TFastDIB Pattern;
  TColorTriple TransColor{};
  if (!DrawTextPattern(Font, Text, Haystack.Width(), Haystack.Height(), Pattern, TransColor))
    return false;
  return FindPattern(Haystack, Pattern, FirstOnly, true, TransColor, SearchRect, Rects);
}

bool FindTextIn(const TFastDIB& Haystack, const std::string& Text, const TSFont& Font,
                bool FirstOnly, const std::string& RectText, std::string& ResultText) {
  TRect SearchRect{};
  TextToRect(RectText, SearchRect);
  TRects Rects;
  const bool Found = FindRenderedText(Haystack, Font, FirstOnly, Text, SearchRect, Rects);
  if (Found)
    AppendResultText(Rects, ResultText);
  else
    ResultText.clear();
  return Found;
}

bool FindText(const std::string& Text, const TSFont& Font, bool FirstOnly,
              const std::string& RectText, std::string& ResultText) {
  // No picture on the clipboard leaves the haystack empty: no hit.
  TFastDIB Haystack;
  Haystack.ReadClipboardDib();
  return FindTextIn(Haystack, Text, Font, FirstOnly, RectText, ResultText);
}

} // namespace funcs
