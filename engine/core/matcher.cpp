#include "matcher.h"

namespace funcs {

bool FindPattern(const TFastDIB& Image, const TFastDIB& Pattern, bool FirstOnly, bool Transparent,
                 TColorTriple TransColor, TRect SearchRect, TRects& Rects) {
  return FindPatternReference(Image, Pattern, FirstOnly, Transparent, TransColor, SearchRect,
                              Rects);
}

} // namespace funcs
