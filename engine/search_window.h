// The search window of a scan: which origins FindPattern tries, and the hit record of one.
#pragma once

#include <cstdint>

#include "fastdib.h"
#include "types.h"

namespace funcs {

struct TSearchWindow {
  int PW = 0, PH = 0; // pattern size
  int DW = 0, DH = 0; // last origin that fits: haystack size minus pattern size
  int XFirst = 0, XLast = 0, YFirst = 0, YLast = 0; // inclusive, picture coordinates
};

// SearchRect holds x, y, w, h. The first column accepts x = DW but the first row refuses
// y = DH; both last values come from the given x and y, not the corrected first ones. Sums are
// taken in 64 bits so that huge fields cannot wrap round into the window.
inline TSearchWindow ComputeSearchWindow(const TFastDIB& Image, int PatternWidth, int PatternHeight,
                                         TRect SearchRect) {
  TSearchWindow W;
  W.PW = PatternWidth;
  W.PH = PatternHeight;
  W.DW = Image.Width() - W.PW;
  W.DH = Image.Height() - W.PH;
  const std::int64_t x = SearchRect.Left, y = SearchRect.Top;
  const std::int64_t xw = x + SearchRect.Right, yh = y + SearchRect.Bottom;
  W.XFirst = (0 <= x && x <= W.DW) ? int(x) : 0;
  W.XLast = (0 < xw && xw < W.DW) ? int(xw) : W.DW;
  W.YFirst = (0 <= y && y < W.DH) ? int(y) : 0;
  W.YLast = (0 < yh && yh < W.DH) ? int(yh) : W.DH;
  return W;
}

inline TSearchWindow ComputeSearchWindow(const TFastDIB& Image, const TFastDIB& Pattern,
                                         TRect SearchRect) {
  return ComputeSearchWindow(Image, Pattern.Width(), Pattern.Height(), SearchRect);
}

// Left x, Top y + PH, Right x + PW, Bottom y.
inline TRect HitRecord(const TSearchWindow& W, int x, int y) {
  return TRect{x, y + W.PH, x + W.PW, y};
}

} // namespace funcs
