#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "colors.h"
#include "flat_image.h"
#include "matcher.h"
#include "matcher_pictures.h"
#include "row_scan.h"
#include "texts.h"

using namespace funcs;
using matcher_test::Cut;
using matcher_test::MakePicture;

namespace {

using TFind = bool (*)(const TFastDIB&, const TFastDIB&, bool, bool, TColorTriple, TRect, TRects&);

constexpr std::uint32_t White = 0xFFFFFF, Fuchsia = 0xFF00FF, Black = 0;
const TColorTriple FuchsiaTriple = MakeColorTriple(255, 0, 255);

// A 10 x 8 picture whose pixels all differ, so a block cut out of it occurs exactly once.
std::vector<std::uint32_t> Distinct(int W = 10, int H = 8) {
  std::vector<std::uint32_t> P;
  for (int i = 0; i < W * H; ++i)
    P.push_back(0x010203u * std::uint32_t(i + 1));
  return P;
}

std::vector<std::uint32_t> Plain(int W, int H, std::uint32_t C) {
  return std::vector<std::uint32_t>(std::size_t(W) * std::size_t(H), C);
}

// The hit records for every origin of x0..x1 by y0..y1, in scan order.
TRects Origins(int x0, int x1, int y0, int y1, int PW, int PH) {
  TRects R;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      R.push_back(TRect{x, y + PH, x + PW, y});
  return R;
}

class FindTest : public ::testing::TestWithParam<TFind> {
protected:
  TFind Find = GetParam();
};

INSTANTIATE_TEST_SUITE_P(Scans, FindTest, ::testing::Values(&FindPattern, &FindPatternReference),
                         [](const auto& Info) {
                           return Info.index == 0 ? std::string("Fast") : std::string("Literal");
                         });

struct WindowCase {
  TRect Search;
  int x0, x1, y0, y1; // origins tried; x0 > x1 or y0 > y1 for none
};

// An all-transparent 3 x 2 pattern matches at every origin it is tried at, so the hit list shows
// exactly which origins the window holds. Haystack 10 x 8: DW = 7, DH = 6.
TEST_P(FindTest, WindowRules) {
  const std::vector<WindowCase> Cases = {
      {{0, 0, 0, 0}, 0, 7, 0, 6},
      {{2, 1, 3, 2}, 2, 5, 1, 3},
      {{7, 6, 0, 0}, 7, 7, 0, 6}, // x = DW is a first column, y = DH is not a first row
      {{-5, 0, 3, 0}, 0, 7, 0, 6},
      {{20, 30, 5, 5}, 0, 7, 0, 6},
      {{5, 0, -2, 0}, 5, 3, 0, 6},
      {{0, 4, 0, -2}, 0, 7, 4, 2},
      {{0, 5, 0, 1}, 0, 7, 5, 6},  // y + h = DH is not below DH: the last row is DH anyway
      {{0, 6, 0, -1}, 0, 7, 0, 5}, // last row from the given y, not the corrected first row
      {{6, 0, -6, 0}, 6, 7, 0, 6}, // x + w = 0 is not above 0
      {{1, 2, 5, 3}, 1, 6, 2, 5},
      {{-1, -1, 3, 3}, 0, 2, 0, 2},
      {{3, 2, INT32_MAX, INT32_MAX}, 3, 7, 2, 6},
      // Sums that would wrap round in 32 bits are taken as they are: far out of the window.
      {{INT32_MIN, INT32_MIN, INT32_MIN + 5, INT32_MIN + 4}, 0, 7, 0, 6},
  };
  const TFastDIB Hay = MakePicture(10, 8, Distinct());
  const TFastDIB Pat = MakePicture(3, 2, Plain(3, 2, Fuchsia));
  for (const WindowCase& C : Cases) {
    std::string Name;
    RectToText(C.Search, Name);
    TRects Hits;
    const bool Found = Find(Hay, Pat, false, true, FuchsiaTriple, C.Search, Hits);
    const TRects Expected = Origins(C.x0, C.x1, C.y0, C.y1, 3, 2);
    EXPECT_EQ(Found, !Expected.empty()) << Name;
    EXPECT_EQ(Hits, Expected) << Name;
  }
}

TEST_P(FindTest, HitRecordOfAMatch) {
  const std::vector<std::uint32_t> Pixels = Distinct();
  const TFastDIB Hay = MakePicture(10, 8, Pixels);
  const TFastDIB Pat = MakePicture(3, 2, Cut(Pixels, 10, 4, 3, 3, 2));
  for (const TRect Search : {TRect{0, 0, 0, 0}, TRect{2, 1, 3, 2}, TRect{4, 3, 0, 0}}) {
    TRects Hits;
    EXPECT_TRUE(Find(Hay, Pat, false, false, TColorTriple{}, Search, Hits));
    ASSERT_EQ(Hits, (TRects{{4, 5, 7, 3}}));
    std::string Result;
    AppendResultText(Hits, Result);
    EXPECT_EQ(Result, "4,3,3,2");
  }
  TRects Hits;
  EXPECT_FALSE(Find(Hay, Pat, false, false, TColorTriple{}, TRect{0, 0, 3, 2}, Hits));
  EXPECT_TRUE(Hits.empty());
}

TEST_P(FindTest, PatternOfTheHaystacksSizeHasOneOrigin) {
  const std::vector<std::uint32_t> Pixels = Distinct();
  const TFastDIB Hay = MakePicture(10, 8, Pixels);
  for (const TRect Search : {TRect{0, 0, 0, 0}, TRect{3, 3, 2, 2}, TRect{-4, 9, -1, 1}}) {
    TRects Hits;
    EXPECT_TRUE(Find(Hay, Hay, false, false, TColorTriple{}, Search, Hits));
    EXPECT_EQ(Hits, (TRects{{0, 8, 10, 0}}));
  }
}

TEST_P(FindTest, PatternLargerThanHaystackFindsNothing) {
  const TFastDIB Hay = MakePicture(10, 8, Plain(10, 8, White));
  for (const auto& [W, H] : {std::pair{11, 8}, std::pair{10, 9}, std::pair{11, 1}}) {
    // All transparent: it would match anywhere it were tried.
    const TFastDIB Pat = MakePicture(W, H, Plain(W, H, Fuchsia));
    TRects Hits{{1, 2, 3, 4}};
    EXPECT_FALSE(Find(Hay, Pat, false, true, FuchsiaTriple, TRect{0, 0, 0, 0}, Hits));
    EXPECT_EQ(Hits, (TRects{{1, 2, 3, 4}}));
  }
}

TEST_P(FindTest, HitsComeInReadingOrder) {
  std::vector<std::uint32_t> Pixels = Plain(10, 8, White);
  for (const auto& [x, y] : {std::pair{1, 5}, std::pair{6, 2}})
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 3; ++dx)
        Pixels[std::size_t((y + dy) * 10 + x + dx)] = dx == 1 ? Black : 0x00FF00;
  const TFastDIB Hay = MakePicture(10, 8, Pixels);
  const TFastDIB Pat = MakePicture(3, 2, Cut(Pixels, 10, 6, 2, 3, 2));

  TRects All;
  EXPECT_TRUE(Find(Hay, Pat, false, false, TColorTriple{}, TRect{0, 0, 0, 0}, All));
  EXPECT_EQ(All, (TRects{{6, 4, 9, 2}, {1, 7, 4, 5}}));
  TRects First;
  EXPECT_TRUE(Find(Hay, Pat, true, false, TColorTriple{}, TRect{0, 0, 0, 0}, First));
  EXPECT_EQ(First, (TRects{{6, 4, 9, 2}}));
}

TEST_P(FindTest, OverlappingHitsAreAllReported) {
  const TFastDIB Hay = MakePicture(5, 3, Plain(5, 3, Black));
  const TFastDIB Pat = MakePicture(2, 2, Plain(2, 2, Black));
  TRects Hits;
  EXPECT_TRUE(Find(Hay, Pat, false, false, TColorTriple{}, TRect{0, 0, 0, 0}, Hits));
  EXPECT_EQ(Hits, Origins(0, 3, 0, 1, 2, 2));
}

TEST_P(FindTest, TransparencyIsOneSided) {
  struct Case {
    std::uint32_t PatternPixel, HaystackPixel;
    bool Transparent, Match;
  };
  const std::vector<Case> Cases = {
      {Fuchsia, White, true, true},    // a transparent pattern pixel accepts anything
      {Fuchsia, Fuchsia, true, true},  //
      {White, Fuchsia, true, false},   // a transparent-coloured haystack pixel is just a colour
      {Fuchsia, White, false, false},  // without transparency fuchsia is only fuchsia
      {Fuchsia, Fuchsia, false, true}, //
      {White, White, true, true},
  };
  for (const Case& C : Cases) {
    // The centre pixel of a 3 x 3 pattern is the one under test; the rest is plain black.
    std::vector<std::uint32_t> P = Plain(3, 3, Black), H = Plain(3, 3, Black);
    P[4] = C.PatternPixel;
    H[4] = C.HaystackPixel;
    TRects Hits;
    EXPECT_EQ(Find(MakePicture(3, 3, H), MakePicture(3, 3, P), false, C.Transparent, FuchsiaTriple,
                   TRect{0, 0, 0, 0}, Hits),
              C.Match)
        << std::hex << C.PatternPixel << " over " << C.HaystackPixel << " transparent "
        << C.Transparent;
  }
}

TEST_P(FindTest, TransparentColourComparesOnlyColourBytes) {
  // The 32-bit haystack and the colour table carry junk in their fourth bytes.
  const std::vector<std::uint32_t> H = {White, Black, Fuchsia, White};
  for (int Bits : {8, 24, 32}) {
    const TFastDIB Hay = MakePicture(4, 1, H, Bits, 0x77);
    const TFastDIB Pat = MakePicture(2, 1, {Fuchsia, Black}, Bits, 0x11);
    TRects Hits;
    EXPECT_TRUE(Find(Hay, Pat, false, true, FuchsiaTriple, TRect{0, 0, 0, 0}, Hits));
    EXPECT_EQ(Hits, (TRects{{0, 1, 2, 0}})) << Bits;
  }
}

TEST_P(FindTest, ZeroSizePatternMatchesEverywhere) {
  const TFastDIB Hay = MakePicture(10, 8, Distinct());
  TFastDIB NoWidth, NoHeight;
  NoWidth.Allocate(0, 2, 24);
  NoHeight.Allocate(3, 0, 24);
  TRects Hits;
  EXPECT_TRUE(Find(Hay, NoWidth, false, false, TColorTriple{}, TRect{0, 0, 0, 0}, Hits));
  EXPECT_EQ(Hits, Origins(0, 10, 0, 6, 0, 2));
  Hits.clear();
  EXPECT_TRUE(Find(Hay, NoHeight, false, false, TColorTriple{}, TRect{0, 0, 0, 0}, Hits));
  EXPECT_EQ(Hits, Origins(0, 7, 0, 8, 3, 0));
  Hits.clear();
  EXPECT_TRUE(Find(Hay, NoHeight, true, false, TColorTriple{}, TRect{2, 3, 1, 1}, Hits));
  EXPECT_EQ(Hits, (TRects{{2, 3, 5, 3}}));
}

TEST_P(FindTest, EmptyHaystack) {
  const TFastDIB Empty;
  const TFastDIB Pat = MakePicture(1, 1, {Black});
  TRects Hits;
  EXPECT_FALSE(Find(Empty, Pat, false, false, TColorTriple{}, TRect{0, 0, 0, 0}, Hits));
  EXPECT_TRUE(Hits.empty());
  // An empty pattern fits an empty haystack at the one origin (0, 0).
  EXPECT_TRUE(Find(Empty, Empty, false, false, TColorTriple{}, TRect{0, 0, 0, 0}, Hits));
  EXPECT_EQ(Hits, (TRects{{0, 0, 0, 0}}));
}

TEST_P(FindTest, AppendsToTheList) {
  const std::vector<std::uint32_t> Pixels = Distinct();
  const TFastDIB Hay = MakePicture(10, 8, Pixels);
  const TFastDIB Pat = MakePicture(3, 2, Cut(Pixels, 10, 4, 3, 3, 2));
  const TFastDIB Absent = MakePicture(3, 2, Plain(3, 2, 0x123456));
  const TRects Held = {{1, 1, 1, 1}, {2, 2, 2, 2}};

  TRects Hits = Held;
  EXPECT_TRUE(Find(Hay, Pat, false, false, TColorTriple{}, TRect{0, 0, 0, 0}, Hits));
  EXPECT_EQ(Hits, (TRects{Held[0], Held[1], {4, 5, 7, 3}}));

  Hits = Held;
  EXPECT_FALSE(Find(Hay, Absent, false, false, TColorTriple{}, TRect{0, 0, 0, 0}, Hits));
  EXPECT_EQ(Hits, Held);
}

TEST_P(FindTest, DepthsGiveTheSameHits) {
  std::vector<std::uint32_t> Pixels = Plain(12, 9, White);
  for (int i = 0; i < 12 * 9; i += 5)
    Pixels[std::size_t(i)] = (i % 3) ? Black : 0x3060C0;
  const std::vector<std::uint32_t> Block = Cut(Pixels, 12, 2, 3, 4, 3);
  TRects Expected;
  for (int HayBits : {8, 24, 32}) {
    for (int PatBits : {8, 24, 32}) {
      TRects Hits;
      Find(MakePicture(12, 9, Pixels, HayBits), MakePicture(4, 3, Block, PatBits), false, false,
           TColorTriple{}, TRect{0, 0, 0, 0}, Hits);
      if (Expected.empty()) Expected = Hits;
      EXPECT_EQ(Hits, Expected) << HayBits << " " << PatBits;
    }
  }
  EXPECT_FALSE(Expected.empty());
}

TEST(FindPattern, HugePatternFindsItsOneMatch) {
  // An 8-bit pattern of 4096 x 2048 takes 8 MiB, but 32 MiB decoded, and the rows under it as
  // much again; only five origins fit. The one white pixel of each picture puts the single match
  // at (0, 3).
  auto Make = [](int W, int H, int WhiteRow) {
    TFastDIB D;
    D.Allocate(W, H, 8);
    D.ColorTable()[4] = D.ColorTable()[5] = D.ColorTable()[6] = 255;
    D.RowPtr(WhiteRow)[0] = 1;
    return D;
  };
  const TFastDIB Hay = Make(4096, 2052, 2052 - 1 - 3), Pat = Make(4096, 2048, 2048 - 1);
  TRects Hits;
  EXPECT_TRUE(FindPattern(Hay, Pat, false, false, TColorTriple{}, TRect{0, 0, 0, 0}, Hits));
  EXPECT_EQ(Hits, (TRects{{0, 3 + 2048, 4096, 3}}));
}

TEST(MatchAt, ComparesTopPatternRowWithTheHigherRowIndex) {
  // The match at picture (4, 3) lies on row index l = 3 and covers row indices 3 and 4.
  const std::vector<std::uint32_t> Pixels = Distinct();
  const TFastDIB Hay = MakePicture(10, 8, Pixels);
  const TFastDIB Pat = MakePicture(3, 2, Cut(Pixels, 10, 4, 3, 3, 2));
  EXPECT_TRUE(MatchAt(Hay, Pat, false, TColorTriple{}, 4, 3));
  EXPECT_FALSE(MatchAt(Hay, Pat, false, TColorTriple{}, 4, 4));
  // Upside down it is not the same block.
  std::vector<std::uint32_t> Flipped = Cut(Pixels, 10, 4, 4, 3, 1);
  const std::vector<std::uint32_t> Upper = Cut(Pixels, 10, 4, 3, 3, 1);
  Flipped.insert(Flipped.end(), Upper.begin(), Upper.end());
  EXPECT_FALSE(MatchAt(Hay, MakePicture(3, 2, Flipped), false, TColorTriple{}, 4, 3));
}

TEST(ScanAnchors, EveryFormAgreesWithTheObviousLoop) {
  std::uint32_t Seed = 12345;
  auto Next = [&] { return Seed = Seed * 1103515245u + 12345u, (Seed >> 16) & 3u; };
  const std::uint32_t Values[MaxScanAnchors] = {7, 9, 7, 5};
  for (int Anchors = 1; Anchors <= MaxScanAnchors; ++Anchors) {
    for (int Count = 0; Count <= 70; ++Count) {
      // Each anchor's row matches its value about half the time.
      std::vector<std::vector<std::uint32_t>> Data(MaxScanAnchors);
      const std::uint32_t* Rows[MaxScanAnchors];
      for (int k = 0; k < MaxScanAnchors; ++k) {
        for (int i = 0; i < Count; ++i)
          Data[std::size_t(k)].push_back(Next() < 2 ? Values[k] : Next());
        Data[std::size_t(k)].push_back(0); // never read
        Rows[k] = Data[std::size_t(k)].data();
      }
      std::vector<int> Expected;
      for (int i = 0; i < Count; ++i) {
        bool All = true;
        for (int k = 0; k < Anchors; ++k)
          All = All && Rows[k][i] == Values[k];
        if (All) Expected.push_back(i);
      }
      for (TScanAnchorsFn Form : ScanAnchorsForms()) {
        std::vector<int> Out(std::size_t(Count) + 1, -1);
        const int n = Form(Rows, Values, Anchors, Count, Out.data());
        Out.resize(std::size_t(n));
        EXPECT_EQ(Out, Expected) << Anchors << " anchors, count " << Count;
      }
    }
  }
}

TEST(ScanAnchors24, EveryFormAgreesWithTheObviousLoop) {
  std::uint32_t Seed = 4242;
  auto Next = [&] { return Seed = Seed * 1103515245u + 12345u, (Seed >> 16) & 3u; };
  const std::uint32_t Values[MaxScanAnchors] = {0x070102, 0x090102, 0x070102, 0x050102,
                                                0x070102, 0x010101, 0x020202, 0x030303};
  for (int Anchors = 1; Anchors <= MaxScanAnchors; ++Anchors) {
    for (int Count = 0; Count <= 70; ++Count) {
      // Exactly Count pixels per row: a read past them shows under the sanitizers.
      std::vector<std::vector<std::uint8_t>> Data(MaxScanAnchors);
      const std::uint8_t* Rows[MaxScanAnchors];
      std::vector<std::vector<std::uint32_t>> Pixels(MaxScanAnchors);
      for (int k = 0; k < MaxScanAnchors; ++k) {
        for (int i = 0; i < Count; ++i) {
          // The right colour, or one that differs in a single byte.
          std::uint32_t V = Values[k];
          if (Next() >= 2) V ^= 0x01u << (8 * (Next() % 3));
          Pixels[std::size_t(k)].push_back(V);
          for (int b = 0; b < 3; ++b)
            Data[std::size_t(k)].push_back(std::uint8_t(V >> (8 * b)));
        }
        Data[std::size_t(k)].shrink_to_fit();
        Rows[k] = Data[std::size_t(k)].data();
      }
      std::vector<int> Expected;
      for (int i = 0; i < Count; ++i) {
        bool All = true;
        for (int k = 0; k < Anchors; ++k)
          All = All && Pixels[std::size_t(k)][std::size_t(i)] == Values[k];
        if (All) Expected.push_back(i);
      }
      for (TScanAnchors24Fn Form : ScanAnchors24Forms()) {
        std::vector<int> Out(std::size_t(Count) + 1, -1);
        const int n = Form(Rows, Values, Anchors, Count, Out.data());
        Out.resize(std::size_t(n));
        EXPECT_EQ(Out, Expected) << Anchors << " anchors, count " << Count;
      }
    }
  }
}

// A text drawn huge, searched in a wide picture: the pattern is far too large to decode whole
// next to the rows it covers, yet only the origins where its anchors match are compared.
TEST(FindPatternLarge, AWidePictureAndAHugePatternCompareOnlyWhereTheAnchorsMatch) {
  const int W = 11000, H = 1300, PW = 2900, PH = 1200, X = 7000, Y = 60;
  // Ink, a pixel in ten, scattered over paper.
  TFastDIB Hay;
  Hay.Allocate(W, H, 24);
  std::uint32_t Seed = 5;
  for (int r = 0; r < H; ++r) {
    std::uint8_t* Row = Hay.RowPtr(r);
    for (int x = 0; x < W; ++x) {
      Seed = Seed * 1103515245u + 12345u;
      const std::uint8_t V = ((Seed >> 16) % 10) == 0 ? 0 : 255;
      Row[3 * x] = Row[3 * x + 1] = Row[3 * x + 2] = V;
    }
  }
  TFastDIB Pat;
  Pat.Allocate(PW, PH, 24);
  for (int r = 0; r < PH; ++r)
    std::memcpy(Pat.RowPtr(r), Hay.RowPtr(H - Y - PH + r) + 3 * X, std::size_t(PW) * 3);
  const TColorTriple Paper = MakeColorTriple(255, 255, 255);

  struct TCase {
    const char* Name;
    TScanLimits Limits;
    bool RunsCopied;
  };
  const TCase Cases[] = {
      {"default", TScanLimits{}, true},
      {"pattern read from its own rows", {0, std::uint64_t(16) << 20, false}, false},
  };
  for (const auto& C : Cases) {
    TRects Hits;
    TScanCounts Counts;
    EXPECT_TRUE(
        FindPatternWith(Hay, Pat, false, true, Paper, TRect{0, 0, 0, 0}, Hits, C.Limits, &Counts))
        << C.Name;
    EXPECT_EQ(Hits, TRects({TRect{X, Y + PH, X + PW, Y}})) << C.Name;
    EXPECT_EQ(Counts.RunsCopied, C.RunsCopied) << C.Name;
    // 8,100 x 101 origins; the literal scan would compare each of them.
    EXPECT_LE(Counts.Compared, 4u) << C.Name;
  }
}

// The analysis of a pattern searched again is the one made before; a changed pattern gets a
// new one.
TEST(FindPatternAnalysis, ASecondSearchOfTheSamePatternReusesTheAnalysis) {
  const std::vector<std::uint32_t> Pixels = Distinct(10, 8);
  const TFastDIB Hay = MakePicture(10, 8, Pixels);
  TFastDIB Pat = MakePicture(3, 2, Cut(Pixels, 10, 4, 3, 3, 2));
  TScanCounts First, Second, Changed;
  TRects Hits;
  const TScanLimits Keep;
  FindPatternWith(Hay, Pat, false, false, {}, {0, 0, 0, 0}, Hits, Keep, &First);
  FindPatternWith(Hay, Pat, false, false, {}, {0, 0, 0, 0}, Hits, Keep, &Second);
  EXPECT_TRUE(Second.AnalysisKept);
  EXPECT_EQ(Hits.size(), 2u);
  Pat.RowPtr(0)[0] ^= 1;
  FindPatternWith(Hay, Pat, false, false, {}, {0, 0, 0, 0}, Hits, Keep, &Changed);
  EXPECT_FALSE(Changed.AnalysisKept);
  EXPECT_EQ(Hits.size(), 2u) << "the changed pattern occurs nowhere";
}

TEST(Decode24, EveryWidthAgreesWithPixelAt) {
  std::uint32_t Seed = 99;
  for (int Width = 0; Width <= 40; ++Width) {
    // One row only: the row's end is the end of the pixel memory.
    TFastDIB D;
    D.Allocate(Width, 1, 24);
    for (auto& B : D.Pixels())
      B = std::uint8_t((Seed = Seed * 1103515245u + 12345u) >> 24);
    for (auto Decode : {&Decode24, &Decode24Scalar}) {
      std::vector<std::uint32_t> Out(std::size_t(Width) + 1, 0xDEADBEEF);
      Decode(D.RowPtr(0), Out.data(), Width);
      for (int x = 0; x < Width; ++x)
        EXPECT_EQ(Out[std::size_t(x)], TripleToSlot(D.PixelAt(0, x))) << Width << " " << x;
      EXPECT_EQ(Out.back(), 0xDEADBEEF) << "wrote past the row, width " << Width;
    }
  }
}

} // namespace
