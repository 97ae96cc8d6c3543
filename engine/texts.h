// Rectangle texts "x,y,w,h" and result texts (rectangle texts joined by ";").
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

} // namespace funcs
