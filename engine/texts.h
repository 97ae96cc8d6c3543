// Rectangle texts "x,y,w,h", result texts (rectangle texts joined by ";") and font settings
// strings "face;size;R,G,B;styles".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "text_rendering.h"
#include "types.h"

namespace funcs {

// Replaces Parts with the pieces of S between occurrences of Sep (bytes compared exactly, each
// search starting after the separator before). What is left after the last separator is a piece
// only when not empty, so "a," gives "a" and "a,," gives "a" and "". An empty separator never
// splits: a non-empty S gives itself.
void SplitText(std::string S, const std::string& Sep, TStrs& Parts);
// R becomes x, y, w, h of the first four comma-separated fields of T (later ones are ignored),
// or the zero rectangle when there are fewer than four or any of them does not convert.
void TextToRect(const std::string& T, TRect& R);
// A rectangle text held to what it should be: exactly four fields in StrToInt32's form, the
// third and fourth (w and h) not negative. True with R as TextToRect reads it; false and R
// unchanged otherwise.
bool ReadRectText(const std::string& T, TRect& R);
// S becomes Left, Top, Right and Bottom in decimal joined by ",".
void RectToText(const TRect& R, std::string& S);

// The integer form rectangle texts accept: leading blanks (spaces only), then either [+-]digits
// within the 32-bit range, or unsigned hex after $, x, X, 0x or 0X with at most eight significant
// digits (leading zeros do not count) taken as a 32-bit pattern, so $FFFFFFFF is -1. Nothing may
// follow the digits.
std::optional<std::int32_t> StrToInt32(const std::string& S);

// Appends the hits (hit records: Left x, Top y+h, Right x+w, Bottom y) to ResultText as
// rectangle texts x,y,|w|,|h| joined by ";". Nothing goes between what ResultText held and the
// first hit, and an empty list appends nothing: a caller whose search found nothing sets the
// result to the empty string itself.
void AppendResultText(const TRects& Hits, std::string& ResultText);

// A result text back as edge rectangles (Left x, Top y, Right x+w, Bottom y+h). Pieces that are
// not rectangle texts, or whose edges would not fit 32 bits, are skipped.
TRects ResultTextToEdgeRects(const std::string& ResultText);

// "R,G,B": three decimal numbers 0..255 (leading zeros are harmless), nothing else. False when
// it is anything else; R, G and B are then unchanged.
bool TextToRgb(const std::string& S, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B);

// What a font settings string says: the font, and how its text is rendered (the words after the
// style words, and a size in fractional points or pixels).
struct TFontSettings {
  TSFont Font{"Tahoma", 8, clBlack, 0}; // face, whole point size, colour, style bits
  TTextRendering Rendering;             // the default: the plain rendering at whole points
  friend bool operator==(const TFontSettings&, const TFontSettings&) = default;
};

// The font settings string, as Get font shows it: face ";" size ";" red "," green "," blue ";"
// then "Bold;", "Italic;", "Underline;", "StrikeOut;" for the bits set, in that order, then the
// rendering's words (RenderingWords). SizeText is the size field character for character (the
// size box as typed); without it the size is the rendering's exact size ("10.5", "14px") or the
// whole points in decimal.
std::string FontSettingsToText(const TFontSettings& Settings, const std::string& SizeText);
std::string FontSettingsToText(const TFontSettings& Settings);

// The field of a font settings string that could not be read.
enum class TFontField { Face, Size, Colour, Word };

struct TFontSettingsError {
  TFontField Field = TFontField::Face;
  std::string Text; // the field as written; empty when it is missing
  std::string
      Message; // one line naming the field, e.g. "bad font string: size 'x' is not a number"
};

// Reads a font settings string: the face (not empty, taken as it is), the size (an optional sign
// and decimal digits within 32 bits, blanks around them allowed, as the size box reads it), the
// colour R,G,B, then words: the styles Bold, Italic, Underline and StrikeOut and the rendering
// words (ApplyRenderingWord) in any order and case, repeats allowed (the last of a kind wins).
// The size may also be fractional points ("10.5") or pixels ("14px"), above 0 and at most
// MaxTextPoints or MaxTextPixels; the whole points then hold the nearest whole value. The final ";"
// may be left out. An empty or unknown word is an error naming it. On failure Settings is
// unchanged.
bool TextToFontSettings(const std::string& S, TFontSettings& Settings, TFontSettingsError& Error);

// The size field alone, as TextToFontSettings reads it: whole points (Rendering's exact size
// cleared), or fractional points or pixels (set in Rendering, the nearest whole points in
// Points). False with a message ("size 'x' is not a number") and nothing changed otherwise.
bool TextToSize(const std::string& Field, std::int32_t& Points, TTextRendering& Rendering,
                std::string& Error);

} // namespace funcs
