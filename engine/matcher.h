#pragma once

#include "fastdib.h"
#include "types.h"

namespace funcs {

// Pattern column 0 on haystack column ColOffset, pattern row index 0 on haystack row index
// RowOffset. The caller keeps both in range.
bool MatchAt(const TFastDIB& Image, const TFastDIB& Pattern, bool Transparent,
             TColorTriple TransColor, int ColOffset, int RowOffset);

// Appends one hit record per match inside the search window (SearchRect holds x, y, w, h),
// in reading order; true when this call appended any.
bool FindPattern(const TFastDIB& Image, const TFastDIB& Pattern, bool FirstOnly, bool Transparent,
                 TColorTriple TransColor, TRect SearchRect, TRects& Rects);

// The literal position-by-position scan through MatchAt: the yardstick the fast scan is
// tested and measured against.
bool FindPatternReference(const TFastDIB& Image, const TFastDIB& Pattern, bool FirstOnly,
                          bool Transparent, TColorTriple TransColor, TRect SearchRect,
                          TRects& Rects);

} // namespace funcs
