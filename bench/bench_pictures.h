// Deterministic pictures for the benchmarks, top row first, as 0x00RRGGBB words: a desktop-like
// one (wallpaper gradient, windows with title bars, icons and text-like lines) and noise, both
// with a flat panel of a colour no other pixel has.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fastdib.h"

namespace bench {

struct TPicture {
  int Width = 0, Height = 0;
  std::vector<std::uint32_t> Pixels;
  int TextX = 0, TextY = 0; // where a stretch of text begins
  std::uint32_t& At(int x, int y) { return Pixels[std::size_t(y) * std::size_t(Width) + x]; }
  std::uint32_t At(int x, int y) const { return Pixels[std::size_t(y) * std::size_t(Width) + x]; }
};

struct TRandom {
  std::uint64_t State;
  explicit TRandom(std::uint64_t Seed) : State(Seed) {}
  std::uint32_t Next() {
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    return std::uint32_t(State >> 32);
  }
  int Int(int Lo, int Hi) { return Lo + int(Next() % std::uint32_t(Hi - Lo + 1)); }
};

constexpr std::uint32_t Paper = 0xFFFFFF, Ink = 0x101010, Face = 0xF0F0F0;
// The flat panel that case (c) counts its hits in; no other pixel has this colour.
constexpr std::uint32_t PanelColor = 0xC83232;
constexpr int PanelSize = 323; // (323 - 8 + 1)^2 = 99856 origins of an 8 x 8 pattern

inline void FillRect(TPicture& P, int X, int Y, int W, int H, std::uint32_t C) {
  for (int y = std::max(Y, 0); y < std::min(Y + H, P.Height); ++y)
    for (int x = std::max(X, 0); x < std::min(X + W, P.Width); ++x)
      P.At(x, y) = C;
}

// Lines of glyph-like ink: each glyph a random 5 x 9 box of strokes in a 7 x 13 cell.
inline void DrawText(TPicture& P, TRandom& R, int X, int Y, int W, int H) {
  for (int Line = Y; Line + 13 <= Y + H; Line += 15) {
    int x = X + 2;
    while (x + 7 <= X + W) {
      if (R.Int(0, 7) == 0) { // a gap between words
        x += 5;
        continue;
      }
      const std::uint32_t Strokes = R.Next();
      for (int gy = 0; gy < 9; ++gy)
        for (int gx = 0; gx < 5; ++gx) {
          const bool Vertical = (Strokes >> gx) & 1, Horizontal = (Strokes >> (8 + gy)) & 1;
          if ((gx == 0 || gx == 4) ? Vertical : (Horizontal && (gy == 0 || gy == 4 || gy == 8)))
            P.At(x + gx, Line + 2 + gy) = Ink;
        }
      x += 7;
    }
  }
}

inline TPicture Desktop(int W, int H) {
  TPicture P{W, H, std::vector<std::uint32_t>(std::size_t(W) * std::size_t(H))};
  TRandom R(42);
  // Wallpaper: a vertical gradient, flat along each row.
  for (int y = 0; y < H; ++y) {
    const std::uint32_t C = (std::uint32_t(20 + 40 * y / H) << 16) |
                            (std::uint32_t(60 + 60 * y / H) << 8) | std::uint32_t(120 + 80 * y / H);
    for (int x = 0; x < W; ++x)
      P.At(x, y) = C;
  }
  const int Windows = 8 * (W / 1920) * (H / 1080);
  for (int i = 0; i < Windows; ++i) {
    const int ww = R.Int(W / 6, W / 3), wh = R.Int(H / 5, H / 2);
    const int wx = R.Int(0, W - ww), wy = R.Int(0, H - wh);
    FillRect(P, wx, wy, ww, wh, 0x404040); // frame
    for (int y = wy + 1; y < wy + 23; ++y) // title bar: a horizontal gradient
      for (int x = wx + 1; x < wx + ww - 1; ++x)
        P.At(x, y) = (std::uint32_t(0x10 + 0x60 * (x - wx) / ww) << 16) |
                     (std::uint32_t(0x40 + 0x70 * (x - wx) / ww) << 8) | 0xC0;
    FillRect(P, wx + 1, wy + 23, ww - 2, 30, Face); // tool bar with icons
    for (int k = 0; k < 6; ++k)
      for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
          P.At(wx + 6 + 30 * k + x, wy + 26 + y) = R.Next() & 0xFFFFFF;
    FillRect(P, wx + 1, wy + 53, ww - 2, wh - 54, Paper);
    DrawText(P, R, wx + 4, wy + 56, ww - 8, wh - 60);
    P.TextX = wx + 6, P.TextY = wy + 56; // the top window's text: nothing covers it
  }
  FillRect(P, W - PanelSize - 40, 40, PanelSize, PanelSize, PanelColor);
  return P;
}

inline TPicture Noise(int W, int H) {
  TPicture P{W, H, std::vector<std::uint32_t>(std::size_t(W) * std::size_t(H))};
  TRandom R(7);
  for (auto& V : P.Pixels)
    V = R.Next() & 0xFFFFFF;
  FillRect(P, W - PanelSize - 40, 40, PanelSize, PanelSize, PanelColor);
  return P;
}

inline funcs::TFastDIB ToDib(const TPicture& P, int Bits) {
  funcs::TFastDIB D;
  D.Allocate(P.Width, P.Height, Bits);
  const int Bytes = Bits / 8;
  for (int y = 0; y < P.Height; ++y) {
    std::uint8_t* Row = D.RowPtr(P.Height - 1 - y);
    for (int x = 0; x < P.Width; ++x) {
      const std::uint32_t V = P.At(x, y);
      Row[Bytes * x] = std::uint8_t(V);
      Row[Bytes * x + 1] = std::uint8_t(V >> 8);
      Row[Bytes * x + 2] = std::uint8_t(V >> 16);
      if (Bytes == 4) Row[Bytes * x + 3] = 0xFF;
    }
  }
  return D;
}

inline TPicture Cut(const TPicture& P, int X, int Y, int W, int H) {
  TPicture Out{W, H, {}};
  for (int y = Y; y < Y + H; ++y)
    for (int x = X; x < X + W; ++x)
      Out.Pixels.push_back(P.At(x, y));
  return Out;
}

} // namespace bench
