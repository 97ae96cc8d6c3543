// Main for the benchmarks that need Qt: offscreen, our fontconfig settings, one application.
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include "textfont.h"

int main(int argc, char** argv) {
  platform::PrepareEnvironment(true);
  platform::InitFontConfig();
  QGuiApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
