// Small pictures for the matcher tests, written straight into the pixel rows.
#pragma once

#include <cstdint>
#include <vector>

#include "colors.h"
#include "fastdib.h"

namespace matcher_test {

// Width x Height pixels given top row first, as 0x00RRGGBB words, held in a bottom-up image of
// the given depth: 24 bits, 32 bits (the fourth byte set to Junk, which nothing may read), or 8
// bits with a colour table built from the colours used.
inline funcs::TFastDIB MakePicture(int Width, int Height, const std::vector<std::uint32_t>& TopDown,
                                   int Bits = 24, std::uint8_t Junk = 0xA5) {
  funcs::TFastDIB D;
  D.Allocate(Width, Height, Bits);
  std::vector<std::uint32_t> Table;
  for (int y = 0; y < Height; ++y) {
    std::uint8_t* Row = D.RowPtr(Height - 1 - y);
    for (int x = 0; x < Width; ++x) {
      const std::uint32_t V = TopDown[std::size_t(y) * std::size_t(Width) + std::size_t(x)];
      const std::uint8_t B = std::uint8_t(V), G = std::uint8_t(V >> 8), R = std::uint8_t(V >> 16);
      if (Bits == 24) {
        Row[3 * x] = B, Row[3 * x + 1] = G, Row[3 * x + 2] = R;
      } else if (Bits == 32) {
        Row[4 * x] = B, Row[4 * x + 1] = G, Row[4 * x + 2] = R, Row[4 * x + 3] = Junk;
      } else {
        std::size_t Index = 0;
        while (Index < Table.size() && Table[Index] != V)
          ++Index;
        if (Index == Table.size()) Table.push_back(V);
        Row[x] = std::uint8_t(Index);
        std::uint8_t* E = D.ColorTable().data() + 4 * Index;
        E[0] = B, E[1] = G, E[2] = R, E[3] = Junk;
      }
    }
  }
  return D;
}

// The block of a picture whose top-left pixel is (X, Y), top row first.
inline std::vector<std::uint32_t> Cut(const std::vector<std::uint32_t>& TopDown, int Width, int X,
                                      int Y, int W, int H) {
  std::vector<std::uint32_t> Out;
  for (int y = Y; y < Y + H; ++y)
    for (int x = X; x < X + W; ++x)
      Out.push_back(TopDown[std::size_t(y) * std::size_t(Width) + std::size_t(x)]);
  return Out;
}

} // namespace matcher_test
