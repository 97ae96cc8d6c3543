// The fast scan against the literal position-by-position scan and against one plain pass over the
// haystack's bytes, on a desktop-like and a noise haystack held at 24 and at 32 bits.
//
// Every case runs three ways: "fast" (FindPattern, its decoding included), "literal"
// (FindPatternReference) and "floor" (a memcpy of the haystack's pixel bytes). The caches are
// flushed before each iteration so that every way starts with the haystack in memory, not in the
// caches. A table of ratios follows the usual output.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "bench_pictures.h"
#include "colors.h"
#include "matcher.h"

using namespace funcs;
using namespace bench;

namespace {

// --- the cases -----------------------------------------------------------------------------------

struct TCase {
  const TFastDIB* Hay = nullptr; // shared by the cases on the same haystack
  TFastDIB Pat;
  bool FirstOnly = false, Transparent = false;
  TColorTriple Trans{};
  TRect Search{0, 0, 0, 0}; // x, y, w, h; all 0: the whole picture
};

const TPicture& Haystack(bool IsDesktop, int W, int H) {
  static std::map<std::tuple<bool, int, int>, std::unique_ptr<TPicture>> Cache;
  auto& Slot = Cache[{IsDesktop, W, H}];
  if (!Slot) Slot = std::make_unique<TPicture>(IsDesktop ? Desktop(W, H) : Noise(W, H));
  return *Slot;
}

// A block that holds some detail: on the desktop, the beginning of the top window's text.
void DetailSpot(const TPicture& P, bool IsDesktop, int& X, int& Y) {
  X = IsDesktop ? P.TextX : P.Width / 3;
  Y = IsDesktop ? P.TextY : P.Height / 3;
}

const TFastDIB& HaystackDib(bool IsDesktop, int W, int H, int Bits) {
  static std::map<std::tuple<bool, int, int, int>, std::unique_ptr<TFastDIB>> Cache;
  auto& Slot = Cache[{IsDesktop, W, H, Bits}];
  if (!Slot) Slot = std::make_unique<TFastDIB>(ToDib(Haystack(IsDesktop, W, H), Bits));
  return *Slot;
}

TCase MakeCase(char Kind, bool IsDesktop, int Bits) {
  const bool Large = Kind == 'd' || Kind == 'k';
  const int W = Large ? 3840 : 1920, H = Large ? 2160 : 1080;
  const TPicture& P = Haystack(IsDesktop, W, H);
  TCase C;
  C.Hay = &HaystackDib(IsDesktop, W, H, Bits);
  int X, Y;
  switch (Kind) {
  case 'a':   // 32 x 32, present once
  case 'b':   // the same with its last pixel changed: absent
  case 'd': { // 64 x 64 on the large haystack
    const int S = Large ? 64 : 32;
    DetailSpot(P, IsDesktop, X, Y);
    TPicture Block = Cut(P, X, Y, S, S);
    if (Kind == 'b') Block.At(S - 1, S - 1) ^= 0x000001;
    C.Pat = ToDib(Block, 24);
    break;
  }
  case 'c': // 8 x 8 of the panel's colour
  case 'f': // the same, first only
    C.Pat = ToDib(TPicture{8, 8, std::vector<std::uint32_t>(64, PanelColor)}, 24);
    C.FirstOnly = Kind == 'f';
    break;
  case 'g':   // 200 x 100, present once
  case 'h':   // 8 x 8, present
  case 'r': { // 32 x 32 inside a 640 x 360 search rectangle around it
    const int PW = Kind == 'g' ? 200 : Kind == 'h' ? 8 : 32, PH = Kind == 'g' ? 100 : PW;
    DetailSpot(P, IsDesktop, X, Y);
    C.Pat = ToDib(Cut(P, X, Y, PW, PH), 24);
    if (Kind == 'r') C.Search = TRect{std::max(0, X - 300), std::max(0, Y - 100), 640, 360};
    break;
  }
  case 'e':   // 60 x 13 of text, the paper transparent (on noise: three pixels in four)
  case 'k': { // 200 x 100 of the same on the large haystack
    DetailSpot(P, IsDesktop, X, Y);
    TPicture Block = Cut(P, X, Y, Kind == 'k' ? 200 : 60, Kind == 'k' ? 100 : 13);
    TRandom R(3);
    const std::uint32_t Key = IsDesktop ? Paper : 0xFF00FF;
    if (!IsDesktop)
      for (auto& V : Block.Pixels)
        if (R.Int(0, 3) != 0) V = Key;
    C.Pat = ToDib(Block, 24);
    C.Transparent = true;
    C.Trans = MakeColorTriple(std::uint8_t(Key >> 16), std::uint8_t(Key >> 8), std::uint8_t(Key));
    break;
  }
  }
  return C;
}

// Pushes the haystack out of the caches.
void Flush() {
  static std::vector<std::uint8_t> Big(std::size_t(64) << 20, 1); // twice the last-level cache
  std::uint64_t Sum = 0;
  for (std::size_t i = 0; i < Big.size(); i += 64) {
    Big[i] = std::uint8_t(Big[i] + 1);
    Sum += Big[i];
  }
  benchmark::DoNotOptimize(Sum);
}

enum class TWay { Fast, Literal, Floor };

// A case is made when its first benchmark runs, so that a filtered run makes only what it needs.
struct TLazyCase {
  char Kind;
  bool IsDesktop;
  int Bits;
  std::unique_ptr<TCase> Made;
  const TCase& Get() {
    if (!Made) Made = std::make_unique<TCase>(MakeCase(Kind, IsDesktop, Bits));
    return *Made;
  }
};

void Run(benchmark::State& State, TLazyCase& Lazy, TWay Way) {
  const TCase& C = Lazy.Get();
  const TFastDIB& Hay = *C.Hay;
  std::vector<std::uint8_t> Copy(Hay.Pixels().size());
  std::size_t Hits = 0;
  for (auto _ : State) {
    State.PauseTiming();
    Flush();
    TRects Rects;
    State.ResumeTiming();
    switch (Way) {
    case TWay::Fast:
      FindPattern(Hay, C.Pat, C.FirstOnly, C.Transparent, C.Trans, C.Search, Rects);
      break;
    case TWay::Literal:
      FindPatternReference(Hay, C.Pat, C.FirstOnly, C.Transparent, C.Trans, C.Search, Rects);
      break;
    case TWay::Floor:
      if (C.Search.Right > 0) {
        // One pass over the rectangle's own pixels.
        const std::size_t Bytes = std::size_t(C.Search.Right) * std::size_t(Hay.BitsPerPixel() / 8);
        std::uint8_t* To = Copy.data();
        for (int y = C.Search.Top; y < C.Search.Top + C.Search.Bottom; ++y, To += Bytes)
          std::memcpy(To,
                      Hay.RowPtr(Hay.Height() - 1 - y) +
                          std::size_t(C.Search.Left) * std::size_t(Hay.BitsPerPixel() / 8),
                      Bytes);
      } else {
        std::memcpy(Copy.data(), Hay.Pixels().data(), Copy.size());
      }
      benchmark::ClobberMemory();
      break;
    }
    Hits = Rects.size();
    benchmark::DoNotOptimize(Rects.data());
  }
  State.counters["hits"] = double(Hits); // the floor finds nothing
}

// Collects the times so that the ratios can be printed at the end.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  TRatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const Run& R : Runs)
      if (R.run_type == Run::RT_Iteration && !R.error_occurred)
        Times[R.run_name.function_name] = R.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(Runs);
  }
  void PrintRatios(const std::vector<std::string>& Cases) {
    std::printf("\n%-40s %10s %10s %10s %12s %12s\n", "case", "fast ms", "literal ms", "floor ms",
                "literal/fast", "fast/floor");
    for (const std::string& N : Cases) {
      auto Get = [&](const char* Way) {
        auto It = Times.find(N + "/" + Way);
        return It == Times.end() ? 0.0 : It->second;
      };
      const double F = Get("fast"), L = Get("literal"), M = Get("floor");
      if (F <= 0) continue;
      std::printf("%-40s %10.3f %10.3f %10.3f %12.1f %12.2f\n", N.c_str(), F, L, M,
                  L > 0 ? L / F : 0.0, M > 0 ? F / M : 0.0);
    }
  }

private:
  std::map<std::string, double> Times;
};

} // namespace

int main(int argc, char** argv) {
  struct TKind {
    char Id;
    const char* Name;
  };
  const TKind Kinds[] = {{'h', "h_present_8x8"},
                         {'g', "g_present_200x100"},
                         {'r', "r_rect_640x360_present_32x32"},
                         {'k', "k_4k_text_200x100_transparent"},
                         {'a', "a_present_32x32"},
                         {'b', "b_absent_32x32"},
                         {'c', "c_flat_8x8_all"},
                         {'f', "c_flat_8x8_first"},
                         {'d', "d_4k_present_64x64"},
                         {'e', "e_text_60x13_transparent"}};
  std::vector<std::unique_ptr<TLazyCase>> Cases;
  std::vector<std::string> Names;
  for (bool IsDesktop : {true, false})
    for (int Bits : {24, 32})
      for (const TKind& K : Kinds) {
        Cases.push_back(std::make_unique<TLazyCase>(TLazyCase{K.Id, IsDesktop, Bits, nullptr}));
        TLazyCase* C = Cases.back().get();
        const std::string Name = std::string(IsDesktop ? "desktop" : "noise") + "/" +
                                 std::to_string(Bits) + "/" + K.Name;
        Names.push_back(Name);
        // Fixed counts keep the whole run short: every iteration flushes the caches first. The
        // literal scan is slow on the desktop, where each origin in a flat area compares far.
        const int LiteralRuns = K.Id == 'd' || K.Id == 'g' || K.Id == 'k' ? 1 : 3;
        benchmark::RegisterBenchmark((Name + "/fast").c_str(),
                                     [C](benchmark::State& S) { Run(S, *C, TWay::Fast); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(40);
        benchmark::RegisterBenchmark((Name + "/literal").c_str(),
                                     [C](benchmark::State& S) { Run(S, *C, TWay::Literal); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(LiteralRuns);
        benchmark::RegisterBenchmark((Name + "/floor").c_str(),
                                     [C](benchmark::State& S) { Run(S, *C, TWay::Floor); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(40);
      }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  Reporter.PrintRatios(Names);
  benchmark::Shutdown();
  return 0;
}
