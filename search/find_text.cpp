#include "find.h"

#include <algorithm>

#include "bitmap.h"
#include "colors.h"
#include "text_match.h"
#include "textfont.h"
#include "texts.h"

namespace funcs {

namespace {

bool SameMask(const TTextMask& A, const TTextMask& B) {
  return A.Width == B.Width && A.Height == B.Height && A.Subpixel == B.Subpixel &&
         A.Coverage == B.Coverage;
}

// Hit records of a place already found (another pen phase finds the same text there).
bool HasPlace(const TRects& Rects, std::size_t From, const TRect& Hit) {
  for (std::size_t I = From; I < Rects.size(); ++I)
    if (Rects[I].Left == Hit.Left && Rects[I].Bottom == Hit.Bottom) return true;
  return false;
}

} // namespace

TColor TextBackgroundColor(TColor TextColor) {
  return TextColor == clFuchsia ? clWhite : clFuchsia;
}

bool FindRenderedText(const TFastDIB& Haystack, const platform::TTextLook& Look, bool FirstOnly,
                      const std::string& Text, TRect SearchRect, TRects& Rects) {
  // An empty pattern would match at every position; a text without pixels is never "found".
  if (Text.empty()) return false;
  // No size (a size field that is not a number reads as 0): nothing another program shows.
  // Drawn at the smallest size, a speck of a pattern would match all over the picture.
  const TTextRendering& R = Look.Rendering;
  if (R.Points <= 0 && R.Pixels <= 0 && Look.Font.Size <= 0) return false;
  if (Haystack.Width() <= 0 || Haystack.Height() <= 0) return false;

  TTextMatchOptions Options;
  Options.Ink = ColorToTriple(Look.Font.Color);
  Options.Tolerance = EffectiveTolerance(R);
  Options.FirstOnly = FirstOnly;

  // Each pen phase is a pattern of its own; phases that draw alike are searched once.
  const std::size_t Before = Rects.size();
  const int Phases = platform::PenPhases(R);
  std::vector<TTextMask> Searched;
  for (int Phase = 0; Phase < Phases; ++Phase) {
    // A cell larger than the picture fits nowhere; the mask is not drawn to learn that.
    TTextMask Mask = platform::DrawTextMask(Look, Text, double(Phase) / Phases, Haystack.Width(),
                                            Haystack.Height());
    if (Mask.Width == 0) continue;
    if (std::any_of(Searched.begin(), Searched.end(),
                    [&](const TTextMask& M) { return SameMask(M, Mask); }))
      continue;
    TRects Hits;
    FindTextMask(Haystack, Mask, Options, SearchRect, Hits);
    for (const TRect& Hit : Hits)
      if (!HasPlace(Rects, Before, Hit)) Rects.push_back(Hit);
    if (FirstOnly && Rects.size() > Before) break;
    Searched.push_back(std::move(Mask));
  }
  // In reading order, as a single pattern's hits are: top row first, left to right.
  if (Searched.size() > 1)
    std::stable_sort(Rects.begin() + std::ptrdiff_t(Before), Rects.end(),
                     [](const TRect& A, const TRect& B) {
                       return A.Bottom != B.Bottom ? A.Bottom < B.Bottom : A.Left < B.Left;
                     });
  return Rects.size() > Before;
}

bool FindRenderedText(const TFastDIB& Haystack, const TSFont& Font, bool FirstOnly,
                      const std::string& Text, TRect SearchRect, TRects& Rects) {
  return FindRenderedText(Haystack, platform::TTextLook{Font, {}, 0}, FirstOnly, Text, SearchRect,
                          Rects);
}

bool FindTextIn(const TFastDIB& Haystack, const std::string& Text, const platform::TTextLook& Look,
                bool FirstOnly, const std::string& RectText, std::string& ResultText) {
  TRect SearchRect{};
  TextToRect(RectText, SearchRect);
  TRects Rects;
  const bool Found = FindRenderedText(Haystack, Look, FirstOnly, Text, SearchRect, Rects);
  if (Found)
    AppendResultText(Rects, ResultText);
  else
    ResultText.clear();
  return Found;
}

bool FindTextIn(const TFastDIB& Haystack, const std::string& Text, const TSFont& Font,
                bool FirstOnly, const std::string& RectText, std::string& ResultText) {
  return FindTextIn(Haystack, Text, platform::TTextLook{Font, {}, 0}, FirstOnly, RectText,
                    ResultText);
}

bool FindTextAutoIn(const TFastDIB& Haystack, const std::string& Text,
                    const platform::TTextLook& Look, bool FirstOnly, const std::string& RectText,
                    std::string& ResultText, TTextRendering& Matched) {
  ResultText.clear();
  for (TTextRendering R : AutoRenderings()) {
    // The size and an explicit tolerance are the caller's; the rest is the toolkit's.
    R.Points = Look.Rendering.Points;
    R.Pixels = Look.Rendering.Pixels;
    R.Tolerance = Look.Rendering.Tolerance;
    platform::TTextLook Tried = Look;
    Tried.Rendering = R;
    if (FindTextIn(Haystack, Text, Tried, FirstOnly, RectText, ResultText)) {
      Matched = R;
      return true;
    }
  }
  return false;
}

bool FindText(const std::string& Text, const TSFont& Font, bool FirstOnly,
              const std::string& RectText, std::string& ResultText) {
  return FindText(Text, platform::TTextLook{Font, {}, 0}, FirstOnly, RectText, ResultText);
}

bool FindText(const std::string& Text, const platform::TTextLook& Look, bool FirstOnly,
              const std::string& RectText, std::string& ResultText) {
  // No picture on the clipboard leaves the haystack empty: no hit.
  TFastDIB Haystack;
  Haystack.ReadClipboardDib();
  return FindTextIn(Haystack, Text, Look, FirstOnly, RectText, ResultText);
}

bool FindTextAuto(const std::string& Text, const platform::TTextLook& Look, bool FirstOnly,
                  const std::string& RectText, std::string& ResultText, TTextRendering& Matched) {
  TFastDIB Haystack;
  Haystack.ReadClipboardDib();
  return FindTextAutoIn(Haystack, Text, Look, FirstOnly, RectText, ResultText, Matched);
}

} // namespace funcs
