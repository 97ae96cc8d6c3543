// How a text is rendered beyond its face, size, colour and style: kerning, spacing, smoothing,
// hinting, an exact size and the tolerance of its search. The default is the plain rendering
// (no smoothing, full hinting, hinted advances, no kerning, whole points).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "types.h"

namespace funcs {

enum class TSmoothing { None, Grey, SubpixelRgb, SubpixelBgr };
enum class THinting { Full, Slight, None };

// The biggest sizes a font settings string may ask for; beyond them no screen shows text.
inline constexpr double MaxTextPoints = 1000.0;
inline constexpr int MaxTextPixels = 2048;

struct TTextRendering {
  bool Kerning = false;
  // Each glyph advanced by its unhinted advance at the fractional pixel size (kerning
  // included), rounded to whole pixels; the glyphs themselves as the plain rendering draws them.
  bool ToolkitSpacing = false;
  TSmoothing Smoothing = TSmoothing::None;
  THinting Hinting = THinting::Full;
  double Points = 0;  // a fractional size in points when > 0 (instead of the whole points)
  int Pixels = 0;     // a size in pixels when > 0 (instead of any points)
  int Tolerance = -1; // per colour channel 0..255; -1: the one fitted to the rendering
  friend bool operator==(const TTextRendering&, const TTextRendering&) = default;
};

// True when the pattern has partial coverage (smoothing of any kind).
inline bool IsSmoothed(const TTextRendering& R) {
  return R.Smoothing != TSmoothing::None;
}
// The tolerance the search uses: the explicit one, else the one fitted to the rendering
// (0 for unsmoothed text, more for smoothing, most for subpixel).
int EffectiveTolerance(const TTextRendering& R);

// The rendering's words of the font settings string, each followed by ';', in the order
// Kerning, ToolkitSpacing, Smooth | Subpixel-RGB | Subpixel-BGR, HintSlight | HintNone, Tol=N.
// The default rendering has none. The size is not among them (it is the size field).
std::string RenderingWords(const TTextRendering& R);
// Applies one word (any case) to R; false when it is no rendering word. A Tol= word with a
// value outside 0..255 is an error: Error gets a message and the result is false.
bool ApplyRenderingWord(const std::string& Word, TTextRendering& R, std::string& Error);
// The words the reader knows, for messages.
inline constexpr const char* RenderingWordList =
    "Kerning, ToolkitSpacing, Smooth, Subpixel-RGB, Subpixel-BGR, HintSlight, HintNone, Tol=N";

// A size field in one of the new forms: fractional points "10.5" (a '.' required) or pixels
// "14px", blanks around allowed. Returns nullopt when S is in neither form; otherwise sets
// Points or Pixels of R (the other becomes 0) and gives the whole points for the TSFont, or
// an error text when the size is 0 or less or beyond the maxima.
struct TExactSize {
  double Points = 0;
  int Pixels = 0;
  std::int32_t WholePoints = 0; // the nearest whole points (pixels at 96 dpi)
  std::string Error;
};
std::optional<TExactSize> ParseExactSize(const std::string& S);
// The size field for a rendering with an exact size ("10.5", "14px"); empty when it has none.
std::string ExactSizeText(const TTextRendering& R);

// The size in pixels: Pixels, else Points or WholePoints at Dpi (not rounded).
double PixelSize(std::int32_t WholePoints, const TTextRendering& R, double Dpi);

// The renderings common toolkits use, by name (for --match and the text tool's choice).
struct TNamedRendering {
  const char* Name;        // "exact", "qt", "qt-smooth", ...
  const char* Description; // one line for --help
  TTextRendering Rendering;
};
const std::vector<TNamedRendering>& NamedRenderings();
// The named rendering, nullptr when there is none of that name (case matters not).
const TNamedRendering* FindNamedRendering(const std::string& Name);
// The name of a rendering that equals R in everything but size and tolerance; empty if none.
std::string RenderingName(const TTextRendering& R);
// The order Auto tries them in: the first that finds the text wins.
std::vector<TTextRendering> AutoRenderings();

// The DPI range a caller may ask for.
inline constexpr double MinDpi = 1.0;
inline constexpr double MaxDpi = 2400.0;

} // namespace funcs
