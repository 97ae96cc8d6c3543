// Plain value types shared by the whole engine and its callers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace funcs {

// R in bits 0-7, G in 8-15, B in 16-23, flags in 24-31.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;

// Memory order B, G, R: the byte order of a 24-bit pixel and of a colour-table entry.
struct TColorTriple {
  std::uint8_t B, G, R;
};

// Four signed integers. A search rectangle carries x, y, w, h in them; a hit record and an
// edge rectangle carry edges.
struct TRect {
  std::int32_t Left, Top, Right, Bottom;
  friend bool operator==(const TRect&, const TRect&) = default;
};

using TRects = std::vector<TRect>;
using TStrs = std::vector<std::string>;

// Font style bits.
inline constexpr std::uint8_t fsBold = 1;
inline constexpr std::uint8_t fsItalic = 2;
inline constexpr std::uint8_t fsUnderline = 4;
inline constexpr std::uint8_t fsStrikeOut = 8;

struct TSFont {
  std::string Name;  // plain face name
  std::int32_t Size; // points
  TColor Color;
  std::uint8_t Style; // fsBold | fsItalic | fsUnderline | fsStrikeOut
  friend bool operator==(const TSFont&, const TSFont&) = default;
};

} // namespace funcs
