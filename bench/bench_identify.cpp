// Identifying the font of a 20-character text on a full-HD desktop picture: every installed
// face, size, style and rendering, on every core. The first run loads the faces; later runs find
// them loaded, as the text tool's next Detect does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "bitmap.h"
#include "funcs.h"
#include "identify.h"
#include "text_page.h"

namespace {

const std::string Needle = "Invoice total: 42.50"; // 20 characters
const funcs::TSFont NeedleFont{"DejaVu Sans", 10, 0x202020, 0};

// Panels with lines of small text everywhere, the needle once.
funcs::TFastDIB Screenshot() {
  platform::TBitmap B = bench::TextPage();
  platform::TCanvas& C = B.Canvas();
  C.Brush.Style = platform::TBrushStyle::Solid;
  C.Brush.Color = funcs::clWhite;
  C.Pen.Style = platform::TPenStyle::Clear;
  C.Rectangle(1290, 990, 1500, 1030);
  C.Brush.Style = platform::TBrushStyle::Clear;
  C.SetFont(NeedleFont);
  C.TextOut(1300, 1000, Needle);
  funcs::TFastDIB D;
  D.CopyFromBitmap(B);
  return D;
}

// The rectangle a user drags around the text: a few pixels of margin on each side.
const funcs::TRect Around{1294, 994, 30, 20};

void BM_IdentifyFullHd(benchmark::State& State) {
  const funcs::TFastDIB Picture = Screenshot();
  funcs::TIdentifyOptions Options;
  Options.Dpi = 96;
  std::vector<funcs::TIdentified> Found;
  for (auto _ : State) {
    if (funcs::IdentifyText(Picture, Needle, Around, Options, Found) !=
        funcs::TIdentifyOutcome::Found)
      throw std::runtime_error("the needle was not identified");
    benchmark::DoNotOptimize(Found);
  }
}
BENCHMARK(BM_IdentifyFullHd)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ComputeStatistics("max", [](const std::vector<double>& V) {
      return *std::max_element(V.begin(), V.end());
    });

} // namespace
