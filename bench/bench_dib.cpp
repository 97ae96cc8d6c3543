// Reading and decoding full-screen pictures: both should cost about one pass over the bytes.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "bmp_writer.h"
#include "dib_reader.h"

namespace {

// The fixed seed gives the same bytes on every run, so timings compare between runs.
funcs::TFastDIB Screen(int Bits) {
  funcs::TFastDIB D;
  D.Allocate(1920, 1080, Bits);
  std::uint32_t X = 12345;
  for (auto& B : D.Pixels()) {
    X = X * 1103515245 + 12345;
    // The low bits of such a generator repeat after a short period, so the byte comes from bits 16
    // to 23.
    B = std::uint8_t(X >> 16);
  }
  return D;
}

void BM_DecodeRows(benchmark::State& State) {
  funcs::TFastDIB D = Screen(int(State.range(0)));
  // The second argument selects explicit channel masks; only the pair {32, 1} does so.
  if (State.range(1)) D.SetMasks(0xFF, 0xFF00, 0xFF0000);
  std::vector<std::uint32_t> Row(1920);
  for (auto _ : State) {
    for (int r = 0; r < D.Height(); ++r)
      D.DecodeRow(r, Row.data());
    benchmark::DoNotOptimize(Row.data());
  }
  // Counts source bytes, not decoded ones: a 32-bit picture counts four per pixel, an 8-bit one
  // far fewer.
  State.SetBytesProcessed(std::int64_t(State.iterations()) * std::int64_t(D.Pixels().size()));
}
BENCHMARK(BM_DecodeRows)->Args({24, 0})->Args({32, 0})->Args({32, 1})->Args({16, 0})->Args({8, 0});

void BM_ReadBmpBytes24(benchmark::State& State) {
  // Encoded once outside the loop, so only the reading is timed.
  const std::vector<std::uint8_t> File = funcs::EncodeBmp24(Screen(24));
  for (auto _ : State) {
    // A new object each time keeps storage from being reused between iterations.
    funcs::TFastDIB D;
    funcs::ReadBmpBytes(File, D);
    benchmark::DoNotOptimize(D.Pixels().data());
  }
  State.SetBytesProcessed(std::int64_t(State.iterations()) * std::int64_t(File.size()));
}
BENCHMARK(BM_ReadBmpBytes24);

// The yardstick: copying the same bytes once.
void BM_Memcpy(benchmark::State& State) {
  const std::vector<std::uint8_t> Src(std::size_t(1920) * 1080 * 3, 1);
  for (auto _ : State) {
    // Allocating and zeroing Dst is timed along with the copy.
    std::vector<std::uint8_t> Dst(Src.size());
    std::memcpy(Dst.data(), Src.data(), Src.size());
    benchmark::DoNotOptimize(Dst.data());
  }
  State.SetBytesProcessed(std::int64_t(State.iterations()) * std::int64_t(Src.size()));
}
BENCHMARK(BM_Memcpy);

} // namespace

BENCHMARK_MAIN();
