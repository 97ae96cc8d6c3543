// Hit marking shared by both search tools.
#pragma once

#include <string>

#include "bitmap.h"
#include "funcs.h"

// A one-pixel red outline, no fill, on the outermost pixels of each hit of the result text.
inline void MarkHits(platform::TBitmap& Copy, const std::string& ResultText) {
  platform::TCanvas& C = Copy.Canvas();
  C.Brush.Style = platform::TBrushStyle::Clear;
  C.Pen.Color = funcs::clRed;
  C.Pen.Style = platform::TPenStyle::Solid;
  for (const funcs::TRect& R : funcs::ResultTextToEdgeRects(ResultText))
    C.Rectangle(R.Left, R.Top, R.Right, R.Bottom);
}
