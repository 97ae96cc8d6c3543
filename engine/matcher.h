#pragma once

#include <cstdint>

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

// How the fast scan may hold memory; the defaults are what FindPattern uses. Smaller bounds
// only change the speed, never the hits: the tests use them to reach every path on small
// pictures.
struct TScanLimits {
  // Above this many opaque pixels a pattern is not copied into compare-ready runs; whole
  // comparisons then read the pattern's own rows.
  std::uint64_t MaxRunPixels = std::uint64_t(8) << 20;
  // Words of decoded haystack rows held at once (pictures that are neither 24 bits nor plain
  // 32 bits are decoded; others are compared where they lie).
  std::uint64_t MaxDecodedWords = std::uint64_t(16) << 20;
  // Whether the analysis of a pattern is kept for the next search of the same pattern.
  bool KeepAnalysis = true;
};

// What one fast scan did, for the tests and benchmarks.
struct TScanCounts {
  std::uint64_t Compared = 0; // origins that passed every anchor and were compared whole
  bool RunsCopied = false;    // the pattern was held as compare-ready runs
  bool AnalysisKept = false;  // the analysis came from an earlier search of the same pattern
};

bool FindPatternWith(const TFastDIB& Image, const TFastDIB& Pattern, bool FirstOnly,
                     bool Transparent, TColorTriple TransColor, TRect SearchRect, TRects& Rects,
                     const TScanLimits& Limits, TScanCounts* Counts = nullptr);

// The literal position-by-position scan through MatchAt: the yardstick the fast scan is
// tested and measured against.
bool FindPatternReference(const TFastDIB& Image, const TFastDIB& Pattern, bool FirstOnly,
                          bool Transparent, TColorTriple TransColor, TRect SearchRect,
                          TRects& Rects);

} // namespace funcs
