// The literal scan: every origin of the window through MatchAt, in reading order.
#include "matcher.h"

#include "colors.h"
#include "search_window.h"

namespace funcs {

// Walks the pattern column by column, each from its highest row index down, and stops at the first
// opaque pixel that differs. A pattern with no opaque pixel, or with no pixels at all, therefore
// matches wherever it is laid.
bool MatchAt(const TFastDIB& Image, const TFastDIB& Pattern, bool Transparent,
             TColorTriple TransColor, int ColOffset, int RowOffset) {
  const int PW = Pattern.Width();
  const int PH = Pattern.Height();
  for (int c = 0; c < PW; ++c) {
    for (int r = PH - 1; r >= 0; --r) {
      const TColorTriple p = Pattern.PixelAt(r, c);
      if (Transparent && SameColor(p, TransColor)) continue;
      const TColorTriple q = Image.PixelAt(RowOffset + r, ColOffset + c);
      if (!SameColor(q, p)) return false;
    }
  }
  return true;
}

bool FindPatternReference(const TFastDIB& Image, const TFastDIB& Pattern, bool FirstOnly,
                          bool Transparent, TColorTriple TransColor, TRect SearchRect,
                          TRects& Rects) {
  const TSearchWindow W = ComputeSearchWindow(Image, Pattern, SearchRect);
  // An empty column range needs no test of its own: the inner loop then runs zero times and Found
  // stays false.
  if (W.YFirst > W.YLast) return false;
  bool Found = false;
  for (int y = W.YFirst; y <= W.YLast; ++y) {
    // Rows are counted in opposite directions, so l falls as y grows: with DH = 10, origin row 3
    // lays pattern row index 0 on haystack row index 7.
    const int l = W.DH - y;
    for (int x = W.XFirst; x <= W.XLast; ++x) {
      if (!MatchAt(Image, Pattern, Transparent, TransColor, x, l)) continue;
      Rects.push_back(HitRecord(W, x, y));
      Found = true;
      if (FirstOnly) return true;
    }
  }
  return Found;
}

} // namespace funcs
