// The find-text operation end to end on a full-screen picture, next to its parts.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <string>

#include "bitmap.h"
#include "clipboard.h"
#include "funcs.h"
#include "text_page.h"
#include "textfont.h"

namespace {

const funcs::TSFont Font{"DejaVu Sans", 8, funcs::clBlack, 0};
const std::string Needle = "Vexilla";

// A desktop-like 1920x1080 picture: panels, lines of small text everywhere, the needle once.
platform::TBitmap Screenshot() {
  platform::TBitmap B = bench::TextPage();
  platform::TCanvas& C = B.Canvas();
  C.SetFont(Font);
  C.Brush.Style = platform::TBrushStyle::Solid;
  C.Brush.Color = funcs::clWhite;
  C.TextOut(1300, 1000, Needle);
  return B;
}

const platform::TBitmap& Picture() {
  static const platform::TBitmap P = Screenshot();
  return P;
}

void BM_FindText(benchmark::State& State) {
  platform::PutBitmapOnClipboard(Picture());
  for (auto _ : State) {
    std::string Result;
    benchmark::DoNotOptimize(funcs::FindText(Needle, Font, false, "", Result));
    if (Result.empty()) State.SkipWithError("not found");
  }
}
BENCHMARK(BM_FindText)->Unit(benchmark::kMillisecond);

void BM_ReadClipboardDib(benchmark::State& State) {
  platform::PutBitmapOnClipboard(Picture());
  for (auto _ : State) {
    funcs::TFastDIB Haystack;
    benchmark::DoNotOptimize(Haystack.ReadClipboardDib());
  }
}
BENCHMARK(BM_ReadClipboardDib)->Unit(benchmark::kMillisecond);

// What the clipboard read costs before any decoding: Qt handing over its image.
void BM_ClipboardImage(benchmark::State& State) {
  platform::PutBitmapOnClipboard(Picture());
  for (auto _ : State)
    benchmark::DoNotOptimize(QGuiApplication::clipboard()->image());
}
BENCHMARK(BM_ClipboardImage)->Unit(benchmark::kMillisecond);

void BM_FindRenderedText(benchmark::State& State) {
  funcs::TFastDIB Haystack;
  Haystack.CopyFromBitmap(Picture());
  for (auto _ : State) {
    funcs::TRects Rects;
    benchmark::DoNotOptimize(
        funcs::FindRenderedText(Haystack, Font, false, Needle, {0, 0, 0, 0}, Rects));
  }
}
BENCHMARK(BM_FindRenderedText)->Unit(benchmark::kMillisecond);

// One smoothed rendering (Qt's defaults with smoothing: four pen phases) of the same text.
void BM_FindRenderedTextSmoothed(benchmark::State& State) {
  funcs::TFastDIB Haystack;
  Haystack.CopyFromBitmap(Picture());
  platform::TTextLook Look{Font, funcs::FindNamedRendering("qt-smooth")->Rendering, 0};
  for (auto _ : State) {
    funcs::TRects Rects;
    benchmark::DoNotOptimize(
        funcs::FindRenderedText(Haystack, Look, false, Needle, {0, 0, 0, 0}, Rects));
  }
}
BENCHMARK(BM_FindRenderedTextSmoothed)->Unit(benchmark::kMillisecond);

// Auto: every rendering of the order, and their phases, in one pass.
void BM_FindTextAuto(benchmark::State& State) {
  funcs::TFastDIB Haystack;
  Haystack.CopyFromBitmap(Picture());
  const platform::TTextLook Look{Font, {}, 0};
  for (auto _ : State) {
    std::string Result;
    funcs::TTextRendering Matched;
    benchmark::DoNotOptimize(
        funcs::FindTextAutoIn(Haystack, Needle, Look, false, "", Result, Matched));
    if (Result.empty()) State.SkipWithError("not found");
  }
}
BENCHMARK(BM_FindTextAuto)->Unit(benchmark::kMillisecond);

// The scan alone, with the pattern drawn once beforehand as the operation draws it.
void BM_FindPattern(benchmark::State& State) {
  funcs::TFastDIB Haystack;
  Haystack.CopyFromBitmap(Picture());
  platform::TBitmap Text;
  Text.Canvas().SetFont(Font);
  const int W = Text.Canvas().TextWidth(Needle), H = Text.Canvas().TextHeight(Needle);
  Text.SetSize(W, H);
  Text.Canvas().Brush.Color = funcs::clFuchsia;
  Text.Canvas().Rectangle(-1, -1, W + 1, H + 1);
  Text.Canvas().TextOut(0, 0, Needle);
  funcs::TFastDIB Pattern;
  Pattern.CopyFromBitmap(Text);
  const funcs::TColorTriple Trans = funcs::ColorToTriple(funcs::clFuchsia);
  for (auto _ : State) {
    funcs::TRects Rects;
    benchmark::DoNotOptimize(
        funcs::FindPattern(Haystack, Pattern, false, true, Trans, {0, 0, 0, 0}, Rects));
  }
}
BENCHMARK(BM_FindPattern)->Unit(benchmark::kMillisecond);

} // namespace
