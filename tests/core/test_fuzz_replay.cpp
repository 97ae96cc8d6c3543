// The fixture table and every fuzzer input, read without libFuzzer: each either decodes or is
// refused with EBitmapError, and the fixtures give exactly their expected outcome.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colors.h"
#include "dib_reader.h"

using namespace funcs;
namespace fs = std::filesystem;

namespace {

const fs::path Data = BREVANT_TEST_DATA;
const fs::path Corpus = fs::path(BREVANT_TEST_DATA) / ".." / ".." / "fuzz" / "corpus" / "fuzz_dib";

std::vector<std::uint8_t> Load(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// FNV-1a of the 0x00RRGGBB words, top row first, as make_fixtures.py computes it.
std::uint32_t PictureHash(const TFastDIB& D) {
  std::uint32_t H = 0x811C9DC5;
  for (int y = 0; y < D.Height(); ++y)
    for (int x = 0; x < D.Width(); ++x) {
      const std::uint32_t S = TripleToSlot(D.PixelAt(D.Height() - 1 - y, x));
      for (int k = 0; k < 4; ++k)
        H = (H ^ ((S >> (8 * k)) & 0xFF)) * 0x01000193;
    }
  return H;
}

// "ok W H HASH" or "error MESSAGE".
std::string Outcome(const std::vector<std::uint8_t>& Bytes) {
  TFastDIB D;
  try {
    ReadBmpOrDibBytes(Bytes, D);
  } catch (const EBitmapError& E) {
    return std::string("error ") + E.what();
  }
  char Buf[64];
  std::snprintf(Buf, sizeof Buf, "ok %d %d %08x", D.Width(), D.Height(), PictureHash(D));
  return Buf;
}

std::vector<fs::path> FilesIn(const fs::path& Dir) {
  std::vector<fs::path> Files;
  if (fs::is_directory(Dir))
    for (const auto& E : fs::directory_iterator(Dir))
      if (E.is_regular_file()) Files.push_back(E.path());
  std::sort(Files.begin(), Files.end());
  return Files;
}

} // namespace

TEST(FuzzReplay, FixturesGiveTheirExpectedOutcome) {
  std::ifstream Table(Data / "bmp" / "expected.txt");
  ASSERT_TRUE(Table) << "tests/data/bmp/expected.txt";
  std::string Line;
  int Rows = 0;
  while (std::getline(Table, Line)) {
    if (Line.empty() || Line[0] == '#') continue;
    const auto Space = Line.find(' ');
    const std::string Name = Line.substr(0, Space), Expected = Line.substr(Space + 1);
    const auto Bytes = Load(Data / "bmp" / Name);
    ASSERT_FALSE(Bytes.empty()) << Name;
    EXPECT_EQ(Outcome(Bytes), Expected) << Name;
    ++Rows;
  }
  EXPECT_GT(Rows, 0);
}

// Seeds, and every crasher the fuzzer ever found: none may crash or leak.
TEST(FuzzReplay, CorpusAndRegressionFilesDecodeOrAreRefused) {
  std::vector<fs::path> Files = FilesIn(Corpus);
  const auto Regress = FilesIn(Data / "regress");
  Files.insert(Files.end(), Regress.begin(), Regress.end());
  ASSERT_FALSE(Files.empty());
  for (const auto& F : Files) {
    const auto Bytes = Load(F);
    // The copying readers, then the in-place one as a mapped file feeds it.
    using Reader = void (*)(std::span<const std::uint8_t>, TFastDIB&);
    auto InPlace = [](std::span<const std::uint8_t> B, TFastDIB& D) {
      auto Held = std::make_shared<const std::vector<std::uint8_t>>(B.begin(), B.end());
      ReadBmpOrDibBytesInPlace(*Held, Held, D);
    };
    for (Reader Read :
         {Reader(ReadBmpBytes), Reader(ReadDibBytes), Reader(ReadBmpOrDibBytes), Reader(InPlace)}) {
      TFastDIB D;
      try {
        Read(Bytes, D);
      } catch (const EBitmapError&) {
        continue;
      }
      EXPECT_GT(D.Width(), 0) << F;
      EXPECT_GT(D.Height(), 0) << F;
      std::vector<std::uint32_t> Row(std::size_t(D.Width()));
      for (int r = 0; r < D.Height(); ++r)
        D.DecodeRow(r, Row.data());
    }
  }
}
