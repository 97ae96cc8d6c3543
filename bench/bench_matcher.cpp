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

#include "colors.h"
#include "matcher.h"

using namespace funcs;

namespace {

// --- deterministic pictures, top row first, as 0x00RRGGBB words ---------------------------------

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

void FillRect(TPicture& P, int X, int Y, int W, int H, std::uint32_t C) {
  for (int y = std::max(Y, 0); y < std::min(Y + H, P.Height); ++y)
    for (int x = std::max(X, 0); x < std::min(X + W, P.Width); ++x)
      P.At(x, y) = C;
}

// Lines of glyph-like ink: each glyph a random 5 x 9 box of strokes in a 7 x 13 cell.
void DrawText(TPicture& P, TRandom& R, int X, int Y, int W, int H) {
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

TPicture Desktop(int W, int H) {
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

TPicture Noise(int W, int H) {
  TPicture P{W, H, std::vector<std::uint32_t>(std::size_t(W) * std::size_t(H))};
  TRandom R(7);
  for (auto& V : P.Pixels)
    V = R.Next() & 0xFFFFFF;
  FillRect(P, W - PanelSize - 40, 40, PanelSize, PanelSize, PanelColor);
  return P;
}

TFastDIB ToDib(const TPicture& P, int Bits) {
  TFastDIB D;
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

TPicture Cut(const TPicture& P, int X, int Y, int W, int H) {
  TPicture Out{W, H, {}};
  for (int y = Y; y < Y + H; ++y)
    for (int x = X; x < X + W; ++x)
      Out.Pixels.push_back(P.At(x, y));
  return Out;
}

// --- the cases
// ------------------------------------------------------------------------------------

struct TCase {
  const TFastDIB* Hay = nullptr; // shared by the cases on the same haystack
  TFastDIB Pat;
  bool FirstOnly = false, Transparent = false;
  TColorTriple Trans{};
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
  const bool Large = Kind == 'd';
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
  case 'e': { // 60 x 13 of text, the paper transparent (on noise: three pixels in four)
    DetailSpot(P, IsDesktop, X, Y);
    TPicture Block = Cut(P, X, Y, 60, 13);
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
      FindPattern(Hay, C.Pat, C.FirstOnly, C.Transparent, C.Trans, TRect{0, 0, 0, 0}, Rects);
      break;
    case TWay::Literal:
      FindPatternReference(Hay, C.Pat, C.FirstOnly, C.Transparent, C.Trans, TRect{0, 0, 0, 0},
                           Rects);
      break;
    case TWay::Floor:
      std::memcpy(Copy.data(), Hay.Pixels().data(), Copy.size());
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
  const TKind Kinds[] = {{'a', "a_present_32x32"},    {'b', "b_absent_32x32"},
                         {'c', "c_flat_8x8_all"},     {'f', "c_flat_8x8_first"},
                         {'d', "d_4k_present_64x64"}, {'e', "e_text_60x13_transparent"}};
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
        const int LiteralRuns = K.Id == 'd' ? 1 : 3;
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
