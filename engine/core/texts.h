// Rectangle texts "x,y,w,h" and result texts (rectangle texts joined by ";").
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "types.h"

namespace funcs {

void SplitText(std::string S, const std::string& Sep, TStrs& Parts);
void TextToRect(const std::string& T, TRect& R);
void RectToText(const TRect& R, std::string& S);

// The integer form rectangle texts accept: leading blanks, then [+-]digits or $/x/X/0x/0X hex.
std::optional<std::int32_t> StrToInt32(const std::string& S);

// Appends the hits (hit records: Left x, Top y+h, Right x+w, Bottom y) to ResultText as
// rectangle texts joined by ";".
void AppendResultText(const TRects& Hits, std::string& ResultText);

// A result text back as edge rectangles (Left x, Top y, Right x+w, Bottom y+h).
TRects ResultTextToEdgeRects(const std::string& ResultText);

} // namespace funcs
