// Finding a drawn text by its ink coverage rather than by its pixels, so that smoothed text and
// text on any background can be looked for, and so that only places where the text can be seen
// count.
//
// The cell is the mask's Width x Height block at a candidate place. Its pixels fall in four kinds:
//   covered   some coverage above 0 (any of the three for a subpixel mask);
//   full      coverage 255 (all three for a subpixel mask), a subset of the covered ones;
//   ring      no coverage, and one of the eight neighbours inside the cell is covered: the
//             uncovered pixels that border the strokes;
//   free      every other pixel: not looked at.
// A place is a hit when both hold:
//   visible   every ring pixel differs from Ink by more than Tolerance in at least one channel.
//             A solid area of the ink colour, and the edge of one, puts ink on ring pixels inside
//             the cell (the holes of the letters, the gaps between them, the side towards the
//             area) unless the area has the very shape of the strokes, so neither gives a hit;
//             real text is bordered by its background, whatever that is (a gradient, a picture),
//             and an underline is part of the mask like any stroke. The price: where another
//             glyph touches the strokes inside the cell (a tight pair, an italic overhang, a text
//             looked for inside a longer one whose next glyph has no side bearing), the text is
//             not found.
//   ink       every covered pixel lies within Tolerance, in each channel, of the background and
//             Ink blended by its coverage: Bg + (Ink - Bg) * Cov / 255, rounded to the nearest
//             (BlendChannel). A full pixel must therefore lie within Tolerance of Ink whatever the
//             background; with Tolerance 0 it must equal Ink.
// The background Bg of a place is read from its ring: the median, channel by channel, of the ring
// pixels (the lower middle one when their count is even). It takes part only for pixels of
// coverage between 0 and 255, so an exact mask (coverage 0 or 255 only) at Tolerance 0 compares
// exactly the pixels a pattern drawn in Ink on a transparent colour does, and then also asks that
// the text be visible. A text on a gradient is found by an exact mask; a smoothed mask needs a
// tolerance as large as the gradient's swing across the cell.
// A mask without covered pixels, or whose strokes leave no ring inside the cell (a cell all ink),
// cannot be told from a solid area: it is found nowhere.
#pragma once

#include <cstdint>
#include <vector>

#include "fastdib.h"
#include "types.h"

namespace funcs {

// A text drawn for searching, as ink coverage: 0 = background, 255 = full ink. For subpixel
// renderings there are three coverages per pixel (R, G, B, in that order), else one.
struct TTextMask {
  int Width = 0, Height = 0;
  bool Subpixel = false;
  std::vector<std::uint8_t> Coverage; // top-down rows, Width * Height * (Subpixel ? 3 : 1)
};

struct TTextMatchOptions {
  TColorTriple Ink{}; // the text's colour
  int Tolerance = 0;  // per channel, 0..255; values outside are taken as the nearest end
  bool FirstOnly = false;
  int MaxHits = 0; // 0 (or less) = no limit; FirstOnly is MaxHits 1
};

// Every place in SearchRect (x, y, w, h, the same window rules as FindPattern) where the mask's
// text is visible, appended to Rects as hit records in the order FindPattern reports hits. True
// when this call appended any. A mask whose Coverage does not hold Width * Height * channels bytes,
// or that is larger than the haystack, finds nothing. Reads each picture row once: the row is
// classified with vector compares into one bit per pixel (near the ink or not), and each mask
// pixel then tests 64 places in one word operation.
bool FindTextMask(const TFastDIB& Haystack, const TTextMask& Mask, const TTextMatchOptions& Options,
                  TRect SearchRect, TRects& Rects);

// One mask of a batch: its options, and the list its hits are appended to.
struct TTextSearch {
  const TTextMask* Mask = nullptr;
  TTextMatchOptions Options;
  TRects* Rects = nullptr;
};

// Several masks (renderings, pen phases) in one pass over the picture: each search appends to its
// own Rects exactly what FindTextMask with its mask and options would. Rows are read and classified
// once for all of them (once per distinct ink and tolerance), so each further mask costs only its
// word tests. A search without a mask or a list is passed over. True when any search appended a
// hit.
bool FindTextMasks(const TFastDIB& Haystack, const std::vector<TTextSearch>& Searches,
                   TRect SearchRect);

// Whether the mask's text is visible with its column 0 on haystack column Col and its bottom row
// on haystack row index RowIndex, straight from the definitions above. The caller keeps the cell
// inside the picture and the mask valid.
bool TextMaskMatchesAt(const TFastDIB& Haystack, const TTextMask& Mask,
                       const TTextMatchOptions& Options, int Col, int RowIndex);

// The same rules place by place through TextMaskMatchesAt: the yardstick the fast scan is tested
// against.
bool FindTextMaskReference(const TFastDIB& Haystack, const TTextMask& Mask,
                           const TTextMatchOptions& Options, TRect SearchRect, TRects& Rects);

// One channel of Ink over Background at coverage Cov, rounded to the nearest.
inline std::uint8_t BlendChannel(std::uint8_t Background, std::uint8_t Ink, std::uint8_t Cov) {
  return std::uint8_t((int(Background) * (255 - Cov) + int(Ink) * Cov + 127) / 255);
}

// The exact mask of a pattern drawn on a single background colour: coverage 255 wherever the
// pattern's pixel differs from Background, 0 elsewhere. Pattern is bottom-up like every TFastDIB,
// the mask top-down.
TTextMask MaskFromPattern(const TFastDIB& Pattern, TColorTriple Background);

} // namespace funcs
