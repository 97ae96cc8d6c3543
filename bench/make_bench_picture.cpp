// Writes a benchmark picture as a 24-bit .bmp, and optionally a block of it as a pattern file:
//   make_bench_picture desktop|noise WIDTH HEIGHT OUT.bmp [X Y W H PATTERN.bmp]
// X and Y may be "text": the beginning of the top window's text (noise: a third in).
// The whole-process benchmark (bench/whole_process.sh) runs brevant-find on these files.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>

#include "bench_pictures.h"
#include "bmp_writer.h"

namespace {

void Write(const char* Path, const std::vector<std::uint8_t>& Bytes) {
  std::ofstream Out(Path, std::ios::binary);
  Out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
  if (!Out.flush()) throw std::runtime_error(std::string("cannot write ") + Path);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 10) {
    std::fprintf(stderr, "usage: %s desktop|noise WIDTH HEIGHT OUT.bmp [X Y W H PATTERN.bmp]\n",
                 argv[0]);
    return 2;
  }
  try {
    const bool IsDesktop = std::string(argv[1]) == "desktop";
    const bench::TPicture P = IsDesktop ? bench::Desktop(std::atoi(argv[2]), std::atoi(argv[3]))
                                        : bench::Noise(std::atoi(argv[2]), std::atoi(argv[3]));
    Write(argv[4], funcs::EncodeBmp24(bench::ToDib(P, 24)));
    if (argc == 10) {
      const bool AtText = std::string(argv[5]) == "text";
      const int X = AtText ? (IsDesktop ? P.TextX : P.Width / 3) : std::atoi(argv[5]);
      const int Y = AtText ? (IsDesktop ? P.TextY : P.Height / 3) : std::atoi(argv[6]);
      const bench::TPicture Block = bench::Cut(P, X, Y, std::atoi(argv[7]), std::atoi(argv[8]));
      Write(argv[9], funcs::EncodeBmp24(bench::ToDib(Block, 24)));
    }
  } catch (const std::exception& E) {
    std::fprintf(stderr, "%s\n", E.what());
    return 1;
  }
  return 0;
}
