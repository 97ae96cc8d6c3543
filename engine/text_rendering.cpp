/*
 * Translates text renderings between their settings-string form and TTextRendering, and keeps the
 * table of named presets. Reading goes word by word into a rendering the caller owns, while a size
 * field is parsed separately and handed back as a value or an error text; the writers produce
 * forms that these readers accept. The presets live in one static table, which both lookups and
 * the automatic search order draw on. Presets carry no size or tolerance, so these are blanked
 * before a rendering is matched to a name.
 */
#include "text_rendering.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace funcs {

namespace {

// Only ASCII letters are folded, so the result does not depend on the locale.
char Lower(char C) {
  return (C >= 'A' && C <= 'Z') ? char(C - 'A' + 'a') : C;
}

bool SameNoCase(const std::string& A, const char* B) {
  std::size_t I = 0;
  for (; I < A.size() && B[I]; ++I)
    if (Lower(A[I]) != Lower(B[I])) return false;
  // The loop stops at the end of the shorter text; both must end there, so "Smooth" does not match
  // "Smoother".
  return I == A.size() && !B[I];
}

bool StartsNoCase(const std::string& A, const char* Prefix) {
  std::size_t I = 0;
  for (; Prefix[I]; ++I)
    if (I >= A.size() || Lower(A[I]) != Lower(Prefix[I])) return false;
  return true;
}

std::string Trimmed(const std::string& S) {
  std::size_t B = 0, E = S.size();
  while (B < E && (S[B] == ' ' || S[B] == '\t'))
    ++B;
  while (E > B && (S[E - 1] == ' ' || S[E - 1] == '\t'))
    --E;
  return S.substr(B, E - B);
}

bool AllDigits(const std::string& S) {
  if (S.empty()) return false;
  for (char C : S)
    if (C < '0' || C > '9') return false;
  return true;
}

std::string Quote(std::string S) {
  // The cast matters where char is signed: bytes from 0x80 up would count as negative and UTF-8
  // letters would turn into question marks.
  for (char& C : S)
    if (static_cast<unsigned char>(C) < 0x20 || C == 0x7F) C = '?';
  return "'" + S + "'";
}

// Size and tolerance stay at their defaults, which RenderingName relies on when it compares.
TTextRendering Make(bool Kerning, bool Spacing, TSmoothing Smoothing, THinting Hinting) {
  TTextRendering R;
  R.Kerning = Kerning;
  R.ToolkitSpacing = Spacing;
  R.Smoothing = Smoothing;
  R.Hinting = Hinting;
  return R;
}

// Without size and tolerance: what a name stands for.
TTextRendering Shape(TTextRendering R) {
  // These three values must equal the member defaults of TTextRendering, or no preset would ever
  // compare equal in RenderingName.
  R.Points = 0;
  R.Pixels = 0;
  R.Tolerance = -1;
  return R;
}

} // namespace

int EffectiveTolerance(const TTextRendering& R) {
  // An explicit 0 counts as a choice and asks for exact colours even in smoothed text; only a
  // negative value falls through to the fitted one.
  if (R.Tolerance >= 0) return R.Tolerance;
  switch (R.Smoothing) {
  case TSmoothing::None:
    return 0;
  case TSmoothing::Grey:
    return 24;
  case TSmoothing::SubpixelRgb:
  case TSmoothing::SubpixelBgr:
    return 24;
  }
  return 0;
}

std::string RenderingWords(const TTextRendering& R) {
  std::string S;
  if (R.Kerning) S += "Kerning;";
  if (R.ToolkitSpacing) S += "ToolkitSpacing;";
  switch (R.Smoothing) {
  case TSmoothing::None:
    break;
  case TSmoothing::Grey:
    S += "Smooth;";
    break;
  case TSmoothing::SubpixelRgb:
    S += "Subpixel-RGB;";
    break;
  case TSmoothing::SubpixelBgr:
    S += "Subpixel-BGR;";
    break;
  }
  if (R.Hinting == THinting::Slight) S += "HintSlight;";
  if (R.Hinting == THinting::None) S += "HintNone;";
  // An unset tolerance writes no word, so reading the string back leaves it unset instead of
  // freezing today's fitted value.
  if (R.Tolerance >= 0) S += "Tol=" + std::to_string(R.Tolerance) + ";";
  return S;
}

bool ApplyRenderingWord(const std::string& Word, TTextRendering& R, std::string& Error) {
  // With a false result, an empty Error means the word is not a rendering word, and a filled one
  // means a bad Tol= value.
  Error.clear();
  if (SameNoCase(Word, "Kerning")) {
    R.Kerning = true;
  } else if (SameNoCase(Word, "ToolkitSpacing")) {
    R.ToolkitSpacing = true;
  } else if (SameNoCase(Word, "Smooth")) {
    // The smoothing words share one field, as do the hinting words, so the last one applied wins.
    R.Smoothing = TSmoothing::Grey;
  } else if (SameNoCase(Word, "Subpixel-RGB")) {
    R.Smoothing = TSmoothing::SubpixelRgb;
  } else if (SameNoCase(Word, "Subpixel-BGR")) {
    R.Smoothing = TSmoothing::SubpixelBgr;
  } else if (SameNoCase(Word, "HintSlight")) {
    R.Hinting = THinting::Slight;
  } else if (SameNoCase(Word, "HintNone")) {
    R.Hinting = THinting::None;
  } else if (StartsNoCase(Word, "Tol=")) {
    // Skips the four characters of "Tol=". A sign is not a digit, so "Tol=-1" is refused; the
    // fitted tolerance is had by leaving the word out.
    const std::string Value = Word.substr(4);
    // At most three digits: no overflow, and 256..999 is caught below.
    if (!AllDigits(Value) || Value.size() > 3 || std::stoi(Value) > 255) {
      Error = "tolerance " + Quote(Value) + " is not a number 0..255";
      return false;
    }
    R.Tolerance = std::stoi(Value);
  } else {
    return false;
  }
  return true;
}

// Three outcomes: nullopt when the field has another form, a TExactSize with Error set when the
// form fits but the size is out of range, or a usable size. " 14 px " gives Pixels 14 and
// WholePoints 11.
std::optional<TExactSize> ParseExactSize(const std::string& Field) {
  std::string S = Trimmed(Field);
  bool Pixels = false;
  if (S.size() >= 2 && SameNoCase(S.substr(S.size() - 2), "px")) {
    Pixels = true;
    // The second trim allows blanks between the number and "px".
    S = Trimmed(S.substr(0, S.size() - 2));
  }
  // The sign is split off so that "-5px" is still recognised as a pixel size and gets a message
  // about its value, not nullopt.
  const bool Negative = !S.empty() && S[0] == '-';
  const std::string Digits = (Negative || (!S.empty() && S[0] == '+')) ? S.substr(1) : S;
  const auto Dot = Digits.find('.');
  if (Pixels) {
    if (!AllDigits(Digits)) return std::nullopt;
  } else {
    // Whole points are the old form, read by the caller; here a '.' with digits on one side.
    if (Dot == std::string::npos) return std::nullopt;
    // ".5" and "5." pass, a lone "." does not. A second dot falls into Frac and fails the digit
    // test there.
    const std::string Int = Digits.substr(0, Dot), Frac = Digits.substr(Dot + 1);
    if ((Int.empty() && Frac.empty()) || (!Int.empty() && !AllDigits(Int)) ||
        (!Frac.empty() && !AllDigits(Frac)))
      return std::nullopt;
  }
  TExactSize Size;
  // Long digit strings are absurd sizes, not numbers to convert.
  if (Digits.size() > 12) {
    Size.Error = "size " + Quote(Field) + " is too large";
    return Size;
  }
  if (Pixels) {
    // At most 12 digits get here, so the conversion cannot overflow and throw.
    const long long Value = std::stoll(Digits);
    if (Negative || Value <= 0) {
      Size.Error = "size " + Quote(Field) + " is not above 0";
    } else if (Value > MaxTextPixels) {
      Size.Error = "size " + Quote(Field) + " is above " + std::to_string(MaxTextPixels) + "px";
    } else {
      Size.Pixels = int(Value);
      // 14 pixels are 10.5 points at 96 dpi, and lround takes halves away from zero, giving 11.
      // One pixel is 0.75 and still gives 1.
      Size.WholePoints = std::int32_t(std::lround(double(Value) * 72.0 / 96.0));
    }
    return Size;
  }
  double Value = 0;
  const char* First = Digits.data();
  // from_chars always takes '.' as the decimal point, whatever the locale; the check after it asks
  // that the whole text was used.
  const auto [End, Ec] = std::from_chars(First, First + Digits.size(), Value);
  if (Ec != std::errc() || End != First + Digits.size()) return std::nullopt;
  if (Negative || !(Value > 0)) {
    Size.Error = "size " + Quote(Field) + " is not above 0";
  } else if (Value > MaxTextPoints) {
    Size.Error = "size " + Quote(Field) + " is above 1000 points";
  } else {
    Size.Points = Value;
    Size.WholePoints = std::int32_t(std::lround(Value));
  }
  return Size;
}

std::string ExactSizeText(const TTextRendering& R) {
  // Pixels win over Points when both are set, the same order as in PixelSize.
  if (R.Pixels > 0) return std::to_string(R.Pixels) + "px";
  if (R.Points > 0) {
    char Buffer[64];
    // to_chars writes the shortest text that reads back as the same double, and no terminating
    // zero, so the string is built up to End.
    const auto [End, Ec] = std::to_chars(Buffer, Buffer + sizeof Buffer, R.Points);
    if (Ec != std::errc()) return {};
    std::string S(Buffer, End);
    // A whole value keeps its '.', so it reads back as an exact size.
    if (S.find('.') == std::string::npos && S.find('e') == std::string::npos) S += ".0";
    return S;
  }
  return {};
}

double PixelSize(std::int32_t WholePoints, const TTextRendering& R, double Dpi) {
  if (R.Pixels > 0) return R.Pixels;
  // 10.5 points at 96 dpi make 14 pixels; WholePoints counts only when the rendering has no exact
  // size.
  const double Points = R.Points > 0 ? R.Points : double(WholePoints);
  return Points * Dpi / 72.0;
}

const std::vector<TNamedRendering>& NamedRenderings() {
  using enum TSmoothing;
  // Built on the first call and kept until the program ends, so pointers into it from
  // FindNamedRendering stay valid.
  static const std::vector<TNamedRendering> List = {
      {"exact", "plain: no smoothing, no kerning", Make(false, false, None, THinting::Full)},
      {"smooth", "greyscale, hinted, no kerning", Make(false, false, Grey, THinting::Full)},
      {"qt", "Qt: kerning, unhinted advances", Make(true, false, None, THinting::Slight)},
      {"qt-smooth", "Qt: kerning, slight hint, greyscale",
       Make(true, false, Grey, THinting::Slight)},
      {"qt-subpixel", "Qt: kerning, slight hint, subpixel",
       Make(true, false, SubpixelRgb, THinting::Slight)},
      {"gtk", "GTK: Pango spacing, kerning", Make(true, true, None, THinting::Full)},
      {"gtk-smooth", "GTK: Pango spacing, greyscale", Make(true, true, Grey, THinting::Full)},
      {"gtk-subpixel", "GTK: Pango spacing, subpixel",
       Make(true, true, SubpixelRgb, THinting::Full)},
  };
  return List;
}

const TNamedRendering* FindNamedRendering(const std::string& Name) {
  for (const auto& N : NamedRenderings())
    if (SameNoCase(Name, N.Name)) return &N;
  return nullptr;
}

std::string RenderingName(const TTextRendering& R) {
  // Kerning with slight hinting, no smoothing and Tol=30 still gives "qt"; a SubpixelBgr rendering
  // matches no entry and gives an empty name.
  for (const auto& N : NamedRenderings())
    if (N.Rendering == Shape(R)) return N.Name;
  return {};
}

std::vector<TTextRendering> AutoRenderings() {
  // The unsmoothed ones first (exact colours, no false hits), then greyscale, then subpixel.
  std::vector<TTextRendering> List;
  // The lookup result is used unchecked, so each name here must exist in NamedRenderings; rename
  // an entry in both places.
  for (const char* Name :
       {"exact", "qt", "gtk", "qt-smooth", "gtk-smooth", "smooth", "qt-subpixel", "gtk-subpixel"})
    List.push_back(FindNamedRendering(Name)->Rendering);
  return List;
}

} // namespace funcs
