// The text scan on a full-HD desktop-like picture: windows of plain and smoothed black text on
// paper, a terminal whose black background is the ink colour, a gradient wallpaper and buttons.
//
// Ways, each looking for one text once in the picture:
//   pattern       the search by pattern: the text drawn on a colour FindPattern ignores, which
//                 finds the terminal's background at every place;
//   exact         the exact mask, tolerance 0;
//   smooth        one smoothed (greyscale) mask, tolerance 0;
//   smooth_tol    the same at tolerance 24: the tolerance scan;
//   subpixel_tol  a subpixel mask at tolerance 24;
//   *_tol40       the same two at tolerance 40;
//   dense_*       smoothed and subpixel masks at tolerance 40 and 80 on a page of text where the
//                 target is nowhere: most places pass the near-ink tests;
//   thin          a smoothed mask at half a pixel's phase, whose strokes hold no full pixel;
//   exact_24      the exact mask on the same picture held at 24 bits, whose rows are decoded;
//   *_light       pattern, exact and smooth on the picture with a light terminal, where the
//                 search by pattern finds no solid area;
//   batch_12      twelve renderings in one FindTextMasks: the exact one and eleven smoothed ones
//                 (four phases at two scales, subpixel at two phases, thin), at tolerance 0 or 24;
//   floor         a memcpy of the picture's pixel bytes: one pass over its memory.
// The caches are flushed before each iteration. A table of ratios of processor times (steadier
// than wall time on a shared machine) follows the usual output.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "matcher.h"
#include "matcher_pictures.h"
#include "text_masks.h"

using namespace funcs;
using text_test::DrawText;
using text_test::PaintText;
using text_test::TDrawing;

namespace {

constexpr int Width = 1920, Height = 1080;
constexpr std::uint32_t Paper = 0xFFFFFF, Ink = 0x000000, Face = 0xE8E8E8, Term = 0xC0C0C0;
const char Letters[] = "OKHELTelointx-.";

struct TRandom {
  std::uint64_t State;
  explicit TRandom(std::uint64_t Seed) : State(Seed) {}
  std::uint32_t Next() {
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    return std::uint32_t(State >> 32);
  }
  int Int(int Lo, int Hi) { return Lo + int(Next() % std::uint32_t(Hi - Lo + 1)); }
};

// A subpixel drawing through a five-tap filter across the subpixels that keeps nine tenths of the
// ink: no pixel is fully covered, as in real small subpixel text.
TTextMask Filtered(TTextMask M) {
  const TTextMask In = M;
  const int Taps[5] = {1, 2, 3, 2, 1}, N = 3 * M.Width;
  for (int y = 0; y < M.Height; ++y)
    for (int s = 0; s < N; ++s) {
      int Sum = 0;
      for (int t = -2; t <= 2; ++t)
        if (s + t >= 0 && s + t < N) Sum += Taps[t + 2] * In.Coverage[std::size_t(y * N + s + t)];
      M.Coverage[std::size_t(y * N + s)] = std::uint8_t((Sum + 5) / 10);
    }
  return M;
}

struct TPicture {
  std::vector<std::uint32_t> Pixels = std::vector<std::uint32_t>(std::size_t(Width) * Height);
  void Fill(int X, int Y, int W, int H, std::uint32_t C) {
    for (int y = Y; y < Y + H; ++y)
      std::fill_n(Pixels.begin() + std::ptrdiff_t(y) * Width + X, W, C);
  }
  // Lines of random words until the box is full.
  void Lines(TRandom& R, int X, int Y, int W, int H, std::uint32_t Color, const TDrawing& D,
             bool Lcd = false) {
    const TTextMask Probe = DrawText("x", D);
    for (int y = Y; y + Probe.Height <= Y + H; y += Probe.Height + 2) {
      int x = X;
      for (;;) {
        std::string Word;
        for (int n = R.Int(2, 7); n > 0; --n)
          Word += Letters[R.Int(0, int(sizeof Letters) - 2)];
        const TTextMask M = Lcd ? Filtered(DrawText(Word, D)) : DrawText(Word, D);
        if (x + M.Width > X + W) break;
        PaintText(Pixels, Width, M, x, y, Color);
        x += M.Width + Probe.Width / 2;
      }
    }
  }
};

TDrawing Smooth(bool Subpixel, double Scale = 1.5, double Phase = 0.25) {
  TDrawing D;
  D.Scale = Scale;
  D.Phase = Phase;
  D.Smooth = true;
  D.Subpixel = Subpixel;
  return D;
}

const char Target[] = "Hello LinK";

TTextMask Lcd(const std::string& Text) {
  return Filtered(DrawText(Text, Smooth(true, 1.0, 0.25)));
}

TDrawing Thin() {
  return Smooth(false, 1.0, 0.5);
}

// Dark: the terminal's background is the ink colour, as it is where today's search finds a solid
// area everywhere; else it is a light grey.
const TFastDIB& Desktop(int Bits, bool Dark) {
  static std::map<std::pair<int, bool>, std::unique_ptr<TFastDIB>> Dibs;
  auto& Dib = Dibs[{Bits, Dark}];
  if (!Dib) {
    TPicture P;
    TRandom R(42);
    for (int y = 0; y < Height; ++y) // wallpaper: a vertical gradient
      P.Fill(0, y, Width, 1,
             std::uint32_t(20 + 40 * y / Height) << 16 | std::uint32_t(60 + 60 * y / Height) << 8 |
                 std::uint32_t(120 + 80 * y / Height));
    P.Fill(40, 40, 1000, 640, Paper); // an editor: plain text
    P.Lines(R, 50, 50, 980, 300, Ink, TDrawing{});
    P.Lines(R, 50, 360, 980, 310, Ink, Smooth(false)); // and smoothed text
    P.Fill(1000, 500, 880, 540, Dark ? Ink : Face);    // a terminal
    P.Lines(R, 1010, 510, 860, 520, Dark ? Term : Ink, TDrawing{});
    P.Fill(1100, 60, 700, 380, Face); // a dialog with subpixel text and shaded buttons
    P.Lines(R, 1110, 70, 680, 250, Ink, Smooth(true));
    for (int b = 0; b < 4; ++b)
      for (int y = 0; y < 28; ++y)
        P.Fill(1120 + 170 * b, 360 + y, 150, 1, 0x010101u * std::uint32_t(250 - 3 * y));
    // The texts looked for, once each.
    PaintText(P.Pixels, Width, DrawText(Target), 300, 700, Ink);
    P.Fill(600, 700, 200, 30, Paper);
    PaintText(P.Pixels, Width, DrawText(Target, Smooth(false)), 610, 705, Ink);
    P.Fill(900, 700, 200, 30, Paper);
    PaintText(P.Pixels, Width, DrawText(Target, Smooth(true)), 910, 705, Ink);
    P.Fill(1200, 700, 200, 30, Paper);
    PaintText(P.Pixels, Width, DrawText(Target, Thin()), 1210, 705, Ink);
    Dib = std::make_unique<TFastDIB>(matcher_test::MakePicture(Width, Height, P.Pixels, Bits));
  }
  return *Dib;
}

// A page of smoothed and subpixel text everywhere, the target nowhere.
const TFastDIB& Dense() {
  static std::unique_ptr<TFastDIB> Dib;
  if (!Dib) {
    TPicture P;
    TRandom R(7);
    P.Fill(0, 0, Width, Height, Paper);
    P.Lines(R, 0, 0, Width / 2, Height / 2, Ink, Smooth(false, 1.0, 0.5));
    P.Lines(R, Width / 2, 0, Width / 2, Height / 2, Ink, Smooth(false));
    P.Lines(R, 0, Height / 2, Width / 2, Height / 2, Ink, Smooth(true, 1.0, 0.25), true);
    // A dark panel with light text: its grey is near enough the ink for the word tests at a high
    // tolerance, and only the background rule tells it from text.
    P.Fill(Width / 2, Height / 2, Width / 2, Height / 2, 0x404040);
    P.Lines(R, Width / 2, Height / 2, Width / 2, Height / 2, Paper, Smooth(true, 1.0, 0.25), true);
    Dib = std::make_unique<TFastDIB>(matcher_test::MakePicture(Width, Height, P.Pixels, 32));
  }
  return *Dib;
}

// Pushes the picture out of the caches.
void Flush() {
  static std::vector<std::uint8_t> Big(std::size_t(64) << 20, 1); // twice the last-level cache
  std::uint64_t Sum = 0;
  for (std::size_t i = 0; i < Big.size(); i += 64) {
    Big[i] = std::uint8_t(Big[i] + 1);
    Sum += Big[i];
  }
  benchmark::DoNotOptimize(Sum);
}

enum class TWay {
  Pattern,
  Exact,
  Smooth,
  SmoothTol,
  SubpixelTol,
  SmoothTol40,
  SubpixelTol40,
  DenseSmooth40,
  DenseSubpixel40,
  DenseSubpixel80,
  Thin,
  Exact24,
  Batch,
  PatternLight,
  ExactLight,
  SmoothLight,
  Floor
};

void Run(benchmark::State& State, TWay Way) {
  const bool Light =
      Way == TWay::PatternLight || Way == TWay::ExactLight || Way == TWay::SmoothLight;
  const bool IsDense =
      Way == TWay::DenseSmooth40 || Way == TWay::DenseSubpixel40 || Way == TWay::DenseSubpixel80;
  const TFastDIB& Hay = IsDense ? Dense() : Desktop(Way == TWay::Exact24 ? 24 : 32, !Light);
  const TTextMask Exact = DrawText(Target);
  const TTextMask Mask =
      Way == TWay::DenseSmooth40 ? DrawText(Target, Smooth(false, 1.0, 0.5))
      : Way == TWay::DenseSubpixel40 || Way == TWay::DenseSubpixel80 ? Lcd(Target)
      : Way == TWay::Smooth || Way == TWay::SmoothTol || Way == TWay::SmoothTol40 ||
              Way == TWay::SmoothLight || Way == TWay::DenseSmooth40
          ? DrawText(Target, Smooth(false))
      : Way == TWay::SubpixelTol || Way == TWay::SubpixelTol40 || Way == TWay::DenseSubpixel40 ||
              Way == TWay::DenseSubpixel80
          ? DrawText(Target, Smooth(true))
      : Way == TWay::Thin ? DrawText(Target, Thin())
                          : Exact;
  std::vector<std::uint32_t> Drawn;
  for (std::uint8_t Cov : Exact.Coverage)
    Drawn.push_back(Cov ? Ink : 0xFF00FF);
  const TFastDIB Pattern = matcher_test::MakePicture(Exact.Width, Exact.Height, Drawn);
  TTextMatchOptions O;
  O.Ink = text_test::Triple(Ink);
  O.Tolerance = Way == TWay::SmoothTol || Way == TWay::SubpixelTol ? 24
                : Way == TWay::SmoothTol40 || Way == TWay::SubpixelTol40 ||
                        Way == TWay::DenseSmooth40 || Way == TWay::DenseSubpixel40
                    ? 40
                : Way == TWay::DenseSubpixel80 ? 80
                                               : 0;
  std::vector<TTextMask> Masks{Exact, DrawText(Target, Thin())};
  for (double Phase : {0.0, 0.25, 0.5, 0.75}) {
    Masks.push_back(DrawText(Target, Smooth(false, 1.5, Phase)));
    Masks.push_back(DrawText(Target, Smooth(false, 1.25, Phase)));
  }
  Masks.push_back(DrawText(Target, Smooth(true, 1.5, 0)));
  Masks.push_back(DrawText(Target, Smooth(true, 1.5, 0.25)));
  std::vector<TRects> BatchHits(Masks.size());
  std::vector<TTextSearch> Batch;
  for (std::size_t k = 0; k < Masks.size(); ++k) {
    Batch.push_back(TTextSearch{&Masks[k], O, &BatchHits[k]});
    Batch.back().Options.Tolerance = k == 0 ? 0 : 24;
  }
  std::vector<std::uint8_t> Copy(Hay.Pixels().size());
  std::size_t Hits = 0;
  for (auto _ : State) {
    State.PauseTiming();
    Flush();
    TRects Rects;
    State.ResumeTiming();
    if (Way == TWay::Pattern || Way == TWay::PatternLight)
      FindPattern(Hay, Pattern, false, true, text_test::Triple(0xFF00FF), TRect{}, Rects);
    else if (Way == TWay::Batch) {
      for (TRects& R : BatchHits)
        R.clear();
      FindTextMasks(Hay, Batch, TRect{});
      for (const TRects& R : BatchHits)
        Rects.insert(Rects.end(), R.begin(), R.end());
    } else if (Way == TWay::Floor) {
      std::memcpy(Copy.data(), Hay.Pixels().data(), Copy.size());
      benchmark::ClobberMemory();
    } else
      FindTextMask(Hay, Mask, O, TRect{}, Rects);
    Hits = Rects.size();
    benchmark::DoNotOptimize(Rects.data());
  }
  State.counters["hits"] = double(Hits);
}

class TRatioReporter : public benchmark::ConsoleReporter {
public:
  TRatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const Run& R : Runs)
      if (R.run_type == Run::RT_Iteration && !R.error_occurred)
        Times[R.run_name.function_name] = R.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(Runs);
  }
  void PrintRatios() {
    auto Ratio = [&](const char* What, const char* A, const char* B) {
      const double TA = Times[A], TB = Times[B];
      if (TA > 0 && TB > 0) std::printf("%-36s %6.2f\n", What, TA / TB);
    };
    std::printf("\n");
    Ratio("exact / pattern", "text/exact", "text/pattern");
    Ratio("smooth / exact", "text/smooth", "text/exact");
    Ratio("smooth_tol / exact", "text/smooth_tol", "text/exact");
    Ratio("smooth_tol / floor", "text/smooth_tol", "text/floor");
    Ratio("subpixel_tol / floor", "text/subpixel_tol", "text/floor");
    Ratio("smooth_tol40 / floor", "text/smooth_tol40", "text/floor");
    Ratio("subpixel_tol40 / floor", "text/subpixel_tol40", "text/floor");
    Ratio("dense_smooth40 / floor", "text/dense_smooth40", "text/floor");
    Ratio("dense_subpixel40 / floor", "text/dense_subpixel40", "text/floor");
    Ratio("dense_subpixel80 / floor", "text/dense_subpixel80", "text/floor");
    Ratio("thin / exact", "text/thin", "text/exact");
    Ratio("exact_24 / exact", "text/exact_24", "text/exact");
    Ratio("batch_12 / exact", "text/batch_12", "text/exact");
    Ratio("exact_light / pattern_light", "text/exact_light", "text/pattern_light");
    Ratio("smooth_light / pattern_light", "text/smooth_light", "text/pattern_light");
    Ratio("batch_12 / pattern_light", "text/batch_12", "text/pattern_light");
  }

private:
  std::map<std::string, double> Times;
};

} // namespace

int main(int argc, char** argv) {
  const std::pair<const char*, TWay> Ways[] = {{"pattern", TWay::Pattern},
                                               {"exact", TWay::Exact},
                                               {"smooth", TWay::Smooth},
                                               {"smooth_tol", TWay::SmoothTol},
                                               {"subpixel_tol", TWay::SubpixelTol},
                                               {"smooth_tol40", TWay::SmoothTol40},
                                               {"subpixel_tol40", TWay::SubpixelTol40},
                                               {"dense_smooth40", TWay::DenseSmooth40},
                                               {"dense_subpixel40", TWay::DenseSubpixel40},
                                               {"dense_subpixel80", TWay::DenseSubpixel80},
                                               {"thin", TWay::Thin},
                                               {"exact_24", TWay::Exact24},
                                               {"batch_12", TWay::Batch},
                                               {"pattern_light", TWay::PatternLight},
                                               {"exact_light", TWay::ExactLight},
                                               {"smooth_light", TWay::SmoothLight},
                                               {"floor", TWay::Floor}};
  for (const auto& [Name, Way] : Ways)
    benchmark::RegisterBenchmark((std::string("text/") + Name).c_str(),
                                 [Way = Way](benchmark::State& S) { Run(S, Way); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(30);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  Reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
