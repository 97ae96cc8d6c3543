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

namespace {

bool IsSubpixel(const TTextRendering& R) {
  return R.Smoothing == TSmoothing::SubpixelRgb || R.Smoothing == TSmoothing::SubpixelBgr;
}

bool HasSize(const platform::TTextLook& Look) {
  // No size (a size field that is not a number reads as 0): nothing another program shows.
  // Drawn at the smallest size, a speck of a pattern would match all over the picture.
  return Look.Rendering.Points > 0 || Look.Rendering.Pixels > 0 || Look.Font.Size > 0;
}

// One rendering of the text, ready for the matcher: a mask per pen phase (phases that draw
// alike only once) and a hit list for each.
struct TPrepared {
  std::vector<TTextMask> Masks;
  std::vector<TRects> Hits;
  TTextMatchOptions Options;
};

TPrepared Prepare(const TFastDIB& Haystack, const platform::TTextLook& Look, bool FirstOnly,
                  const std::string& Text) {
  TPrepared P;
  P.Options.Ink = ColorToTriple(Look.Font.Color);
  P.Options.Tolerance = EffectiveTolerance(Look.Rendering);
  P.Options.FirstOnly = FirstOnly;
  // An empty pattern would match at every position; a text without pixels is never "found".
  if (Text.empty() || !HasSize(Look) || Haystack.Width() <= 0 || Haystack.Height() <= 0) return P;
  const int Phases = platform::PenPhases(Look.Rendering);
  for (int Phase = 0; Phase < Phases; ++Phase) {
    // A cell larger than the picture fits nowhere; the mask is not drawn to learn that.
    TTextMask Mask = platform::DrawTextMask(Look, Text, double(Phase) / Phases, Haystack.Width(),
                                            Haystack.Height());
    if (Mask.Width == 0) continue;
    if (std::any_of(P.Masks.begin(), P.Masks.end(),
                    [&](const TTextMask& M) { return SameMask(M, Mask); }))
      continue;
    P.Masks.push_back(std::move(Mask));
  }
  P.Hits.resize(P.Masks.size());
  return P;
}

void AddSearches(TPrepared& P, std::vector<TTextSearch>& Searches) {
  for (std::size_t I = 0; I < P.Masks.size(); ++I)
    Searches.push_back(TTextSearch{&P.Masks[I], P.Options, &P.Hits[I]});
}

// The phases' hits as one list: a place once (another phase finds the same text there), in
// reading order as a single pattern's hits are; only the first for FirstOnly.
bool Collect(const TPrepared& P, TRects& Rects) {
  const std::size_t Before = Rects.size();
  for (const TRects& Hits : P.Hits)
    for (const TRect& Hit : Hits)
      if (!HasPlace(Rects, Before, Hit)) Rects.push_back(Hit);
  if (P.Hits.size() > 1)
    std::stable_sort(Rects.begin() + std::ptrdiff_t(Before), Rects.end(),
                     [](const TRect& A, const TRect& B) {
                       return A.Bottom != B.Bottom ? A.Bottom < B.Bottom : A.Left < B.Left;
                     });
  if (P.Options.FirstOnly && Rects.size() > Before + 1) Rects.resize(Before + 1);
  return Rects.size() > Before;
}

} // namespace

bool FindRenderedText(const TFastDIB& Haystack, const platform::TTextLook& Look, bool FirstOnly,
                      const std::string& Text, TRect SearchRect, TRects& Rects) {
  TPrepared P = Prepare(Haystack, Look, FirstOnly, Text);
  if (P.Masks.empty()) return false;
  std::vector<TTextSearch> Searches;
  AddSearches(P, Searches);
  FindTextMasks(Haystack, Searches, SearchRect);
  return Collect(P, Rects);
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
  TRect SearchRect{};
  TextToRect(RectText, SearchRect);
  // Every rendering in one pass over the picture; the first in the order that found any wins.
  const std::vector<TTextRendering> Order = AutoRenderings();
  std::vector<TPrepared> Prepared;
  Prepared.reserve(Order.size());
  std::vector<TTextSearch> Searches;
  for (TTextRendering R : Order) {
    // The size and an explicit tolerance are the caller's; the rest is the toolkit's.
    R.Points = Look.Rendering.Points;
    R.Pixels = Look.Rendering.Pixels;
    R.Tolerance = Look.Rendering.Tolerance;
    platform::TTextLook Tried = Look;
    Tried.Rendering = R;
    Prepared.push_back(Prepare(Haystack, Tried, FirstOnly, Text));
  }
  // Subpixel masks cost the matcher far more than the others: they are searched only when no
  // other rendering found the text.
  for (const bool Subpixel : {false, true}) {
    Searches.clear();
    for (std::size_t I = 0; I < Prepared.size(); ++I)
      if (IsSubpixel(Order[I]) == Subpixel) AddSearches(Prepared[I], Searches);
    if (Searches.empty()) continue;
    FindTextMasks(Haystack, Searches, SearchRect);
    for (std::size_t I = 0; I < Prepared.size(); ++I) {
      TRects Rects;
      if (IsSubpixel(Order[I]) != Subpixel || !Collect(Prepared[I], Rects)) continue;
      Matched = Order[I];
      Matched.Points = Look.Rendering.Points;
      Matched.Pixels = Look.Rendering.Pixels;
      Matched.Tolerance = Look.Rendering.Tolerance;
      AppendResultText(Rects, ResultText);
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
