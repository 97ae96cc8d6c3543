// The fast scan against the literal one on many small random cases: same result, same hits in
// the same order, whatever the window, depth, transparency or list held before.
#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "colors.h"
#include "dib_reader.h"
#include "matcher.h"
#include "texts.h"

using namespace funcs;

namespace {

struct TCaseMaker {
  std::mt19937 Rand;
  explicit TCaseMaker(std::uint32_t Seed) : Rand(Seed) {}

  int Int(int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Rand); }
  bool Chance(int Percent) { return Int(0, 99) < Percent; }

  // A few colours, so that matches are frequent; pure fuchsia among them now and then.
  std::vector<std::uint32_t> Palette() {
    std::vector<std::uint32_t> P;
    const int n = Int(1, 3);
    for (int i = 0; i < n; ++i)
      P.push_back(Chance(25) ? 0xFF00FFu : std::uint32_t(Int(0, 0xFFFFFF)));
    return P;
  }

  // Random pixels of the palette held at the given depth; the fourth bytes and unused table
  // entries are junk that nothing may read.
  TFastDIB Picture(int W, int H, int Bits, const std::vector<std::uint32_t>& Pal) {
    TFastDIB D;
    D.Allocate(W, H, Bits);
    auto Pick = [&] { return Pal[std::size_t(Int(0, int(Pal.size()) - 1))]; };
    if (Bits <= 8) {
      for (int i = 0; i < 256; ++i) {
        // Two indices may name the same colour.
        const std::uint32_t C = Pick();
        std::uint8_t* E = D.ColorTable().data() + 4 * i;
        E[0] = std::uint8_t(C), E[1] = std::uint8_t(C >> 8), E[2] = std::uint8_t(C >> 16);
        E[3] = std::uint8_t(Int(0, 255));
      }
      const int Indices = std::min(1 << Bits, 4);
      for (int r = 0; r < H; ++r)
        for (int x = 0; x < W; ++x) {
          const int v = Int(0, Indices - 1);
          std::uint8_t* Row = D.RowPtr(r);
          if (Bits == 8) Row[x] = std::uint8_t(v);
          if (Bits == 4) Row[x / 2] = std::uint8_t(Row[x / 2] | (x % 2 ? v : v << 4));
          if (Bits == 1) Row[x / 8] = std::uint8_t(Row[x / 8] | (v & 1) << (7 - x % 8));
        }
      return D;
    }
    if (Bits == 16) {
      // A few 5-6-5 words; the masks are set the way a bit-field file sets them.
      D.SetMasks(0xF800, 0x07E0, 0x001F);
      const std::uint16_t Words[3] = {std::uint16_t(Int(0, 0xFFFF)), std::uint16_t(Int(0, 0xFFFF)),
                                      0xF81F};
      for (int r = 0; r < H; ++r)
        for (int x = 0; x < W; ++x) {
          const std::uint16_t V = Words[Int(0, 2)];
          D.RowPtr(r)[2 * x] = std::uint8_t(V), D.RowPtr(r)[2 * x + 1] = std::uint8_t(V >> 8);
        }
      return D;
    }
    const int Bytes = Bits / 8;
    if (Bits == 32 && Chance(50)) D.SetMasks(0xFF0000, 0x00FF00, 0x0000FF);
    for (int r = 0; r < H; ++r)
      for (int x = 0; x < W; ++x) {
        const std::uint32_t C = Pick();
        std::uint8_t* P = D.RowPtr(r) + Bytes * x;
        P[0] = std::uint8_t(C), P[1] = std::uint8_t(C >> 8), P[2] = std::uint8_t(C >> 16);
        if (Bytes == 4) P[3] = std::uint8_t(Int(0, 255));
      }
    return D;
  }

  int Depth() {
    static const int Depths[] = {24, 32, 8, 24, 32, 8, 4, 1, 16};
    return Depths[Int(0, 8)];
  }

  // A pattern: either a block of the haystack (so that it occurs) with some pixels turned into
  // the transparent colour, or random pixels of the palette.
  TFastDIB Pattern(const TFastDIB& Hay, int PW, int PH, const std::vector<std::uint32_t>& Pal,
                   std::uint32_t Trans) {
    const bool FromHay = PW <= Hay.Width() && PH <= Hay.Height() && Chance(70);
    const int Bits = Chance(70) ? 24 : 8;
    if (!FromHay) {
      std::vector<std::uint32_t> P = Pal;
      P.push_back(Trans);
      return Picture(PW, PH, Bits, P);
    }
    const int X = Int(0, Hay.Width() - PW), R = Int(0, Hay.Height() - PH);
    const int Holes = Int(0, 100);
    TFastDIB D;
    D.Allocate(PW, PH, Bits);
    std::vector<std::uint32_t> Table;
    for (int r = 0; r < PH; ++r)
      for (int c = 0; c < PW; ++c) {
        std::uint32_t V = TripleToSlot(Hay.PixelAt(R + r, X + c));
        if (Chance(Holes / 3)) V = Trans;
        if (Bits == 24) {
          std::uint8_t* P = D.RowPtr(r) + 3 * c;
          P[0] = std::uint8_t(V), P[1] = std::uint8_t(V >> 8), P[2] = std::uint8_t(V >> 16);
        } else {
          std::size_t i = 0;
          while (i < Table.size() && Table[i] != V)
            ++i;
          if (i == Table.size()) Table.push_back(V);
          D.RowPtr(r)[c] = std::uint8_t(i);
          std::uint8_t* E = D.ColorTable().data() + 4 * i;
          E[0] = std::uint8_t(V), E[1] = std::uint8_t(V >> 8), E[2] = std::uint8_t(V >> 16);
        }
      }
    return D;
  }

  std::int32_t Field(int Limit) {
    switch (Int(0, 9)) {
    case 0:
      return 0;
    case 1:
      return Chance(50) ? INT32_MIN : INT32_MAX;
    case 2:
      return Int(-Limit, 0);
    default:
      return Int(-3, Limit + 3);
    }
  }
};

std::string Describe(const TFastDIB& Hay, const TFastDIB& Pat, bool FirstOnly, bool Transparent,
                     TColorTriple Trans, TRect Search) {
  std::ostringstream S;
  std::string R;
  RectToText(Search, R);
  S << "haystack " << Hay.Width() << "x" << Hay.Height() << "@" << Hay.BitsPerPixel() << " pattern "
    << Pat.Width() << "x" << Pat.Height() << "@" << Pat.BitsPerPixel() << " rect " << R << " first "
    << FirstOnly << " transparent " << Transparent << " colour " << std::hex << TripleToSlot(Trans);
  return S.str();
}

// The ways beyond the default: a pattern compared from its own rows instead of copied runs, and
// decoded rows too few for the pattern's height (rows push each other out); with and without
// the analysis kept from the search before.
const TScanLimits Ways[] = {
    {0, std::uint64_t(16) << 20, true},
    {std::uint64_t(8) << 20, 1, false},
    {0, 7, false},
    {std::uint64_t(8) << 20, std::uint64_t(16) << 20, false},
};

// The picture as a 24-bit file read in place: its pixels then lie where the file's bytes are,
// at an odd offset.
TFastDIB FileInPlace(const TFastDIB& Hay) {
  if (Hay.Width() == 0 || Hay.Height() == 0) return Hay;
  auto File = std::make_shared<const std::vector<std::uint8_t>>(EncodeBmp24(Hay));
  TFastDIB D;
  ReadBmpBytesInPlace(*File, File, D);
  return D;
}

// The same picture adopted with its rows top row first, as a platform image lends them.
TFastDIB TopDown(const TFastDIB& Hay) {
  if (Hay.Width() == 0 || Hay.Height() <= 0) return Hay;
  auto Rows = std::make_shared<std::vector<std::uint8_t>>();
  for (int r = Hay.Height() - 1; r >= 0; --r)
    Rows->insert(Rows->end(), Hay.RowPtr(r), Hay.RowPtr(r) + Hay.Stride());
  TFastDIB D;
  D.AdoptPixels(Hay.Width(), Hay.Height(), Hay.BitsPerPixel(), Rows->data(), Rows, true);
  if (Hay.HasMasks()) D.SetMasks(Hay.RedMask(), Hay.GreenMask(), Hay.BlueMask());
  D.ColorTable() = Hay.ColorTable();
  return D;
}

void RunCases(std::uint32_t Seed, int Cases, int MaxHay, int MaxPat) {
  TCaseMaker M(Seed);
  int WithHits = 0;
  for (int i = 0; i < Cases; ++i) {
    const std::vector<std::uint32_t> Pal = M.Palette();
    const TFastDIB Hay = M.Picture(M.Int(0, MaxHay), M.Int(0, MaxHay), M.Depth(), Pal);
    int PW = M.Int(0, MaxPat), PH = M.Int(0, MaxPat);
    if (M.Chance(10)) PW = Hay.Width() + M.Int(0, 2);
    if (M.Chance(10)) PH = Hay.Height() + M.Int(0, 2);
    const std::uint32_t TransSlot =
        M.Chance(50) ? Pal[std::size_t(M.Int(0, int(Pal.size()) - 1))] : 0xFF00FFu;
    const TColorTriple Trans{std::uint8_t(TransSlot), std::uint8_t(TransSlot >> 8),
                             std::uint8_t(TransSlot >> 16)};
    const TFastDIB Pat = M.Pattern(Hay, PW, PH, Pal, TransSlot);
    const bool FirstOnly = M.Chance(30), Transparent = M.Chance(50);
    const TRect Search{M.Field(MaxHay), M.Field(MaxHay), M.Field(MaxHay), M.Field(MaxHay)};

    TRects Held;
    for (int k = M.Int(0, 2); k > 0; --k)
      Held.push_back(TRect{M.Int(-9, 9), M.Int(-9, 9), M.Int(-9, 9), M.Int(-9, 9)});
    TRects Literal = Held;
    const bool LiteralFound =
        FindPatternReference(Hay, Pat, FirstOnly, Transparent, Trans, Search, Literal);
    TRects Fast = Held;
    const bool FastFound = FindPattern(Hay, Pat, FirstOnly, Transparent, Trans, Search, Fast);
    ASSERT_EQ(FastFound, LiteralFound) << Describe(Hay, Pat, FirstOnly, Transparent, Trans, Search);
    ASSERT_EQ(Fast, Literal) << Describe(Hay, Pat, FirstOnly, Transparent, Trans, Search);
    // Every other way the fast scan can take must give the same.
    const TScanLimits& Way = Ways[std::size_t(i) % std::size(Ways)];
    const int Lent = M.Int(0, 9);
    const TFastDIB Where = Lent < 3 ? FileInPlace(Hay) : Lent < 6 ? TopDown(Hay) : Hay;
    Fast = Held;
    const bool WayFound =
        FindPatternWith(Where, Pat, FirstOnly, Transparent, Trans, Search, Fast, Way, nullptr);
    ASSERT_EQ(WayFound, LiteralFound) << Describe(Where, Pat, FirstOnly, Transparent, Trans, Search)
                                      << " way " << i % std::size(Ways);
    ASSERT_EQ(Fast, Literal) << Describe(Where, Pat, FirstOnly, Transparent, Trans, Search)
                             << " way " << i % std::size(Ways);
    WithHits += LiteralFound;
  }
  // The cases are only worth something when many of them do find something.
  EXPECT_GT(WithHits, Cases / 5);
}

TEST(MatcherDifferential, SmallPictures) {
  RunCases(20261221, 40000, 20, 6);
}

// Wider rows run the vector loops past their tails and windows large enough to be sampled.
TEST(MatcherDifferential, WiderPictures) {
  RunCases(77, 1500, 90, 9);
}

} // namespace
