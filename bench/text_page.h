// The desktop-like full-HD picture the text benchmarks search: four panels (one dark) with
// lines of small text everywhere; each benchmark draws its own needle on it.
#pragma once

#include <string>

#include "bitmap.h"

namespace bench {

inline platform::TBitmap TextPage() {
  platform::TBitmap B;
  B.SetSize(1920, 1080);
  platform::TCanvas& C = B.Canvas();
  C.Pen.Style = platform::TPenStyle::Clear;
  const funcs::TColor Panels[] = {0xF0F0F0, 0xFFFFFF, 0xE8D8C8, 0x404040};
  for (int I = 0; I < 4; ++I) {
    C.Brush.Color = Panels[I];
    C.Rectangle(I * 480, 0, I * 480 + 481, 1081);
  }
  C.Brush.Style = platform::TBrushStyle::Clear;
  for (int Y = 4; Y + 16 < 1080; Y += 16)
    for (int X = 4; X + 480 < 1920; X += 480) {
      C.SetFont({"DejaVu Sans", 8, X >= 1440 ? funcs::clWhite : funcs::clBlack, 0});
      C.TextOut(X, Y, "Valid vexing example: line " + std::to_string(Y) + " of the list");
    }
  return B;
}

} // namespace bench
