// How brevant-find prints its hits.
#pragma once

#include <iosfwd>

#include "options.h"
#include "types.h"

namespace cli {

// Writes Hits (edge rectangles: Left x, Top y, Right x + w, Bottom y + h) to Out in Format,
// each as x,y,w,h or, with Center, as its centre point x + w / 2, y + h / 2 rounded down.
// text: one line, the hits joined by ';' (an empty line for none); lines: one hit a line
// (nothing for none); json: one line holding an array of objects with x, y, w, h (x, y for
// centres).
void WriteHits(std::ostream& Out, const funcs::TRects& Hits, TFormat Format, bool Center);

} // namespace cli
