// Which font draws a text at a place: every installed face, size, style and ink colour of the
// place is tried, cheapest measures first, on every core.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fastdib.h"
#include "texts.h"
#include "types.h"

namespace funcs {

// Input that cannot be searched (an empty text, a rectangle without area or outside the
// picture, no faces): its message is one line a user can act on.
class EIdentifyInput : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct TIdentifyOptions {
  // The faces to try, as font settings strings name them; none given: IdentifyFaces().
  std::optional<std::vector<std::string>> Faces;
  // The pixel sizes to try (raster strikes only at their own size).
  int MinPixels = 6;
  int MaxPixels = 96;
  // The DPI that turns points into pixels; 0: the screen's.
  double Dpi = 0;
  // Every setting that draws the text with the same pixels as the best, not only the best.
  bool All = false;
  // Worker threads; 0: one per core.
  int Threads = 0;
  // Set from another thread to stop early; the outcome is then Cancelled.
  const std::atomic<bool>* Cancel = nullptr;
  // Called from the workers now and then with the candidates tried and their number.
  std::function<void(int Done, int Total)> Progress;
};

struct TIdentified {
  TFontSettings Settings;
  TRect Hit{}; // the text's cell: Left x, Top y, Right x + w, Bottom y + h
};

enum class TIdentifyOutcome { Found, NotFound, Cancelled };

// The font settings in which Text is drawn in Rect (x, y, w, h as TextToRect reads them: the
// places where the text's cell may start), such that FindRenderedText with them finds it there.
// The best is the one that covers the most of the picture's ink; with All, every one that
// covers exactly the same pixels follows it. Throws EIdentifyInput for input that cannot be
// searched.
TIdentifyOutcome IdentifyText(const TFastDIB& Picture, const std::string& Text, TRect Rect,
                              const TIdentifyOptions& Options, std::vector<TIdentified>& Found);

// The installed faces as the font list offers them: scalable families by their plain name,
// raster faces as one face per strike ("Fixed 6x13"), no file names; sorted.
std::vector<std::string> IdentifyFaces();

} // namespace funcs
