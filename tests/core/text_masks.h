// Text masks without a font engine: a few 5 x 7 dot glyphs, drawn exactly or smoothed by
// supersampling at any scale and sub-pixel phase, and painted into pictures by blending.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "text_match.h"

namespace text_test {

// Dots of one glyph, top row first, '#' = ink. Unknown characters are blanks.
inline const char* GlyphRows(char Ch) {
  switch (Ch) {
  case 'O':
    return " ### #   ##   ##   ##   ##   # ### ";
  case 'K':
    return "#   ##  # # #  ##   # #  #  # #   #";
  case 'H':
    return "#   ##   ##   #######   ##   ##   #";
  case 'E':
    return "######    #    #### #    #    #####";
  case 'L':
    return "#    #    #    #    #    #    #####";
  case 'T':
    return "#####  #    #    #    #    #    #  ";
  case 'e':
    return "           ### #   #######     ### ";
  case 'l':
    return " ##    #    #    #    #    #   ### ";
  case 'o':
    return "           ### #   ##   ##   # ### ";
  case 'i':
    return "  #        ##    #    #    #   ### ";
  case 'n':
    return "          # ## ##  ##   ##   ##   #";
  case 't':
    return " #    #   ###  #    #    #  #   ## ";
  case 'x':
    return "          #   # # #   #   # # #   #";
  case '-':
    return "                ###                ";
  case '.':
    return "                              ##   ";
  default:
    return "                                   ";
  }
}

inline bool Dot(char Ch, int Col, int Row) {
  if (Col < 0 || Col >= 5 || Row < 0 || Row >= 7) return false;
  const char* R = GlyphRows(Ch);
  const std::size_t i = std::size_t(Row * 5 + Col);
  return i < std::char_traits<char>::length(R) && R[i] == '#';
}

struct TDrawing {
  double Scale = 1;    // pixels per dot
  double Phase = 0;    // horizontal start within the first pixel, 0 <= Phase < 1
  bool Smooth = false; // coverage by supersampling instead of dot centres
  bool Subpixel = false;
  bool Underline = false;
};

// The cell of Text: each glyph 6 dots wide (one of spacing), 7 dots high with one dot above and
// two below; the underline is the dot row just under the glyphs.
inline funcs::TTextMask DrawText(const std::string& Text, const TDrawing& D = {}) {
  funcs::TTextMask M;
  M.Width = int(std::ceil((6.0 * double(Text.size()) + 1) * D.Scale + D.Phase));
  M.Height = int(std::ceil(10 * D.Scale));
  M.Subpixel = D.Subpixel;
  const int Ch = D.Subpixel ? 3 : 1;
  M.Coverage.assign(std::size_t(M.Width) * std::size_t(M.Height) * std::size_t(Ch), 0);
  // Whether the point (X, Y) of the cell, in pixels, is ink.
  auto Ink = [&](double X, double Y) {
    const double Dx = (X - D.Phase) / D.Scale - 1, Dy = Y / D.Scale - 1;
    if (Dx < 0 || Dy < 0) return false;
    const int Glyph = int(Dx) / 6, Col = int(Dx) % 6, Row = int(Dy);
    if (D.Underline && Row == 8 && Glyph < int(Text.size())) return true;
    return Glyph < int(Text.size()) && Dot(Text[std::size_t(Glyph)], Col, Row);
  };
  constexpr int SubX = 6, SubY = 4; // two columns of samples per subpixel channel
  for (int y = 0; y < M.Height; ++y)
    for (int x = 0; x < M.Width; ++x)
      for (int c = 0; c < Ch; ++c) {
        int Hits = 0, Samples = 0;
        if (!D.Smooth) {
          Samples = 1;
          Hits = Ink(x + 0.5, y + 0.5);
        } else {
          const int From = D.Subpixel ? 2 * c : 0, To = D.Subpixel ? 2 * c + 2 : SubX;
          for (int sy = 0; sy < SubY; ++sy)
            for (int sx = From; sx < To; ++sx, ++Samples)
              Hits += Ink(x + (sx + 0.5) / SubX, y + (sy + 0.5) / SubY);
        }
        M.Coverage[(std::size_t(y) * std::size_t(M.Width) + std::size_t(x)) * std::size_t(Ch) +
                   std::size_t(c)] = std::uint8_t((Hits * 255 + Samples / 2) / Samples);
      }
  return M;
}

// Blends the mask in Ink over the pixels already there, its top-left corner at (X, Y), in a
// top-down picture of 0x00RRGGBB words.
inline void PaintText(std::vector<std::uint32_t>& Picture, int Width, const funcs::TTextMask& M,
                      int X, int Y, std::uint32_t Ink) {
  for (int y = 0; y < M.Height; ++y)
    for (int x = 0; x < M.Width; ++x) {
      std::uint32_t& P = Picture[std::size_t(Y + y) * std::size_t(Width) + std::size_t(X + x)];
      std::uint32_t Out = 0;
      for (int c = 0; c < 3; ++c) { // R, G, B
        const int Shift = 16 - 8 * c;
        const std::size_t i = std::size_t(y) * std::size_t(M.Width) + std::size_t(x);
        const std::uint8_t Cov = M.Subpixel ? M.Coverage[3 * i + std::size_t(c)] : M.Coverage[i];
        Out |= std::uint32_t(
                   funcs::BlendChannel(std::uint8_t(P >> Shift), std::uint8_t(Ink >> Shift), Cov))
               << Shift;
      }
      P = Out;
    }
}

inline funcs::TColorTriple Triple(std::uint32_t Rgb) {
  return funcs::TColorTriple{std::uint8_t(Rgb), std::uint8_t(Rgb >> 8), std::uint8_t(Rgb >> 16)};
}

} // namespace text_test
