// The find-image operation end to end on a full-screen picture (clipboard read, decode, pattern
// file, scan), next to the scan alone on the same pictures. Target: under 10 ms end to end.
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bitmap.h"
#include "clipboard.h"
#include "funcs.h"
#include "textfont.h"

namespace {

// A desktop-like 1920x1080 picture: flat panels and title bars, gradients, a noisy photo-like
// area, rows of small icons; the pattern (a 32x32 icon of its own) once, near the bottom right.
platform::TBitmap Screenshot() {
  platform::TBitmap B;
  B.SetSize(1920, 1080);
  platform::TCanvas& C = B.Canvas();
  C.Pen.Style = platform::TPenStyle::Clear;
  const funcs::TColor Panels[] = {0xF0F0F0, 0xFFFFFF, 0xE8D8C8, 0x404040};
  for (int I = 0; I < 4; ++I) {
    C.Brush.Color = Panels[I];
    C.Rectangle(I * 480, 0, I * 480 + 480, 1080);
    C.Brush.Color = 0xC08040;
    C.Rectangle(I * 480, 0, I * 480 + 480, 24); // title bar
  }
  for (int Y = 40; Y < 300; ++Y)
    for (int X = 500; X < 940; ++X)
      C.SetPixel(X, Y, funcs::TColor(X & 0xFF) | funcs::TColor(Y & 0xFF) << 8 | 0x400000);
  std::uint32_t State = 7;
  for (int Y = 400; Y < 700; ++Y)
    for (int X = 960; X < 1400; ++X) {
      State = State * 1103515245u + 12345u;
      C.SetPixel(X, Y, (State >> 8) & 0xFFFFFF);
    }
  // Icons that share the pattern's first row but differ further down.
  for (int Y = 40; Y + 32 < 1080; Y += 48)
    for (int X = 8; X + 32 < 480; X += 48) {
      C.Brush.Color = 0x2060A0;
      C.Rectangle(X, Y, X + 32, Y + 32);
      C.Brush.Color = funcs::TColor(0x101010 * ((X + Y) % 15 + 1));
      C.Rectangle(X + 8, Y + 8, X + 24, Y + 24);
    }
  return B;
}

platform::TBitmap Icon() {
  platform::TBitmap B;
  B.SetSize(32, 32);
  B.Canvas().Pen.Style = platform::TPenStyle::Clear;
  B.Canvas().Brush.Color = 0x2060A0;
  B.Canvas().Rectangle(0, 0, 32, 32);
  B.Canvas().Brush.Color = 0x00FFFF;
  B.Canvas().Rectangle(8, 8, 24, 24);
  B.Canvas().SetPixel(31, 31, 0x0000FF);
  return B;
}

struct TFixture {
  platform::TBitmap Picture;
  QTemporaryDir Dir;
  std::string PatternFile;
  TFixture() : Picture(Screenshot()) {
    Picture.Canvas().Draw(1700, 980, Icon());
    PatternFile = QDir(Dir.path()).filePath("pattern.bmp").toStdString();
    Icon().SaveToFile(PatternFile);
  }
};

TFixture& Fixture() {
  static TFixture F;
  return F;
}

void BM_FindImage(benchmark::State& State) {
  TFixture& F = Fixture();
  const bool FirstOnly = State.range(0) != 0;
  platform::PutBitmapOnClipboard(F.Picture);
  for (auto _ : State) {
    std::string Result;
    benchmark::DoNotOptimize(
        funcs::FindImage(F.PatternFile, FirstOnly, false, {0, 0, 0}, "", Result));
    if (Result != "1700,980,32,32") State.SkipWithError("not found where it was put");
  }
}
BENCHMARK(BM_FindImage)->ArgName("FirstOnly")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The haystack's part of the operation: clipboard to pixel image.
void BM_ReadClipboardDib(benchmark::State& State) {
  platform::PutBitmapOnClipboard(Fixture().Picture);
  for (auto _ : State) {
    funcs::TFastDIB Haystack;
    benchmark::DoNotOptimize(Haystack.ReadClipboardDib());
  }
}
BENCHMARK(BM_ReadClipboardDib)->Unit(benchmark::kMillisecond);

// The scan alone on the same pictures.
void BM_FindPattern(benchmark::State& State) {
  TFixture& F = Fixture();
  funcs::TFastDIB Haystack, Pattern;
  Haystack.CopyFromBitmap(F.Picture);
  Pattern.ReadBmpFile(F.PatternFile);
  const bool FirstOnly = State.range(0) != 0;
  for (auto _ : State) {
    funcs::TRects Rects;
    benchmark::DoNotOptimize(
        funcs::FindPattern(Haystack, Pattern, FirstOnly, false, {0, 0, 0}, {0, 0, 0, 0}, Rects));
    if (Rects.size() != 1) State.SkipWithError("not found once");
  }
}
BENCHMARK(BM_FindPattern)->ArgName("FirstOnly")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
