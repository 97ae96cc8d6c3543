// The fast text scan against the reference on many small random cases: same result, same hits in
// the same order, whatever the mask, tolerance, window, depth or limit. And the vector forms of
// its filter against the portable one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "colors.h"
#include "matcher_pictures.h"
#include "text_masks.h"
#include "text_match.h"
#include "text_scan.h"

using namespace funcs;

namespace {

struct TCaseMaker {
  std::mt19937 Rand;
  // Smoothed masks with few fully covered pixels, often subpixel ones whose coverage is strong
  // in one channel only, at tolerances where most colours are near the ink.
  bool HighTolerance = false;
  explicit TCaseMaker(std::uint32_t Seed, bool High = false) : Rand(Seed), HighTolerance(High) {}

  int Int(int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Rand); }
  bool Chance(int Percent) { return Int(0, 99) < Percent; }
  std::uint32_t Color() { return std::uint32_t(Int(0, 0xFFFFFF)); }
  // A colour a few steps from C in each channel.
  std::uint32_t Near(std::uint32_t C, int Steps) {
    std::uint32_t Out = 0;
    for (int Shift = 0; Shift < 24; Shift += 8)
      Out |= std::uint32_t(std::clamp(int((C >> Shift) & 0xFF) + Int(-Steps, Steps), 0, 255))
             << Shift;
    return Out;
  }

  TTextMask Mask() {
    TTextMask M;
    M.Width = Int(1, 7);
    M.Height = Int(1, 6);
    M.Subpixel = Chance(HighTolerance ? 60 : 25);
    const bool Smooth = HighTolerance || Chance(50);
    M.Coverage.resize(std::size_t(M.Width * M.Height * (M.Subpixel ? 3 : 1)));
    if (HighTolerance) {
      for (auto& C : M.Coverage) {
        const int k = Int(0, 19);
        C = k < 9    ? 0
            : k < 10 ? 255
            : k < 15 ? std::uint8_t(Int(150, 254))
                     : std::uint8_t(Int(1, 254));
      }
      return M;
    }
    for (auto& C : M.Coverage) {
      const int k = Int(0, 9);
      C = k < 5 ? 0 : (k < 8 || !Smooth) ? 255 : std::uint8_t(Int(1, 254));
    }
    return M;
  }
};

// Masks with their options, painted into a picture of mostly their background and inks.
struct TCase {
  TFastDIB Hay;
  std::vector<TTextMask> Masks;
  std::vector<TTextMatchOptions> Options;
  TRect Search{};
  std::string Describe(std::size_t k) const {
    std::ostringstream Out;
    const TTextMask& M = Masks[k];
    const TColorTriple I = Options[k].Ink;
    Out << "picture " << Hay.Width() << "x" << Hay.Height() << " at " << Hay.BitsPerPixel()
        << " bits, mask " << M.Width << "x" << M.Height << (M.Subpixel ? " subpixel" : "")
        << " ink " << int(I.R) << "," << int(I.G) << "," << int(I.B) << " tol "
        << Options[k].Tolerance << " rect " << Search.Left << "," << Search.Top << ","
        << Search.Right << "," << Search.Bottom << " cov";
    for (int C : M.Coverage)
      Out << " " << C;
    return Out.str();
  }
};

TCase MakeCase(std::uint32_t Seed, int MaskCount, bool HighTolerance = false) {
  TCaseMaker R(Seed, HighTolerance);
  TCase C;
  const std::uint32_t Inks[2] = {R.Color(), R.Color()};
  const std::uint32_t Back = R.Chance(10) ? Inks[0] : R.Color();
  for (int k = 0; k < MaskCount; ++k) {
    C.Masks.push_back(R.Mask());
    TTextMatchOptions O;
    O.Ink = text_test::Triple(Inks[R.Chance(70) ? 0 : 1]);
    O.Tolerance = HighTolerance  ? R.Int(20, 140)
                  : R.Chance(50) ? 0
                  : R.Chance(80) ? R.Int(1, 12)
                                 : R.Int(0, 300);
    O.FirstOnly = R.Chance(10);
    O.MaxHits = R.Chance(20) ? R.Int(-1, 4) : 0;
    C.Options.push_back(O);
  }
  const int W = R.Chance(70) ? R.Int(1, 40) : R.Int(41, 200), H = R.Int(1, 24);
  // Mostly the background and the ink and colours near them, so that places often pass.
  std::vector<std::uint32_t> P;
  for (int i = 0; i < W * H; ++i) {
    const int k = R.Int(0, 19);
    const std::uint32_t Ink = Inks[R.Chance(70) ? 0 : 1];
    P.push_back(k < 12   ? Back
                : k < 16 ? Ink
                : k < 19 ? R.Near(R.Chance(50) ? Ink : Back, 3)
                         : R.Color());
  }
  // Copies of the masks painted over it, some in a colour slightly off the ink.
  for (std::size_t k = 0; k < C.Masks.size(); ++k) {
    const TTextMask& M = C.Masks[k];
    const std::uint32_t Ink = TripleToSlot(C.Options[k].Ink);
    for (int Copies = R.Int(0, 5); Copies > 0 && M.Width <= W && M.Height <= H; --Copies) {
      const int X = R.Int(0, W - M.Width), Y = R.Int(0, H - M.Height);
      // Mostly on a plain cell, as text stands on its background.
      if (R.Chance(70))
        for (int y = Y; y < Y + M.Height; ++y)
          std::fill_n(P.begin() + y * W + X, M.Width, Back);
      text_test::PaintText(P, W, M, X, Y, R.Chance(80) ? Ink : R.Near(Ink, 2));
    }
  }
  int Bits = R.Chance(60) ? 24 : R.Chance(50) ? 32 : 8;
  std::vector<std::uint32_t> Colors(P);
  std::sort(Colors.begin(), Colors.end());
  if (std::unique(Colors.begin(), Colors.end()) - Colors.begin() > 256) Bits = 24;
  C.Hay = matcher_test::MakePicture(W, H, P, Bits);
  // Channel masks in another order: the rows are decoded, not read where they lie.
  if (Bits == 32 && R.Chance(30)) C.Hay.SetMasks(0x0000FF, 0x00FF00, 0xFF0000);
  C.Search = R.Chance(60) ? TRect{0, 0, 0, 0}
                          : TRect{R.Int(-3, W), R.Int(-3, H), R.Int(-3, W), R.Int(-3, H)};
  return C;
}

TEST(TextMatchDifferentialTest, FastScanGivesTheReferenceHits) {
  int WithHits = 0;
  for (std::uint32_t Seed = 1; Seed <= 4000; ++Seed) {
    const TCase C = MakeCase(Seed, 1);
    TRects Want{TRect{7, 7, 7, 7}}, Got = Want;
    const bool WantFound = FindTextMaskReference(C.Hay, C.Masks[0], C.Options[0], C.Search, Want);
    const bool GotFound = FindTextMask(C.Hay, C.Masks[0], C.Options[0], C.Search, Got);
    ASSERT_EQ(GotFound, WantFound) << "seed " << Seed << ": " << C.Describe(0);
    ASSERT_EQ(Got, Want) << "seed " << Seed << ": " << C.Describe(0);
    WithHits += Want.size() > 1;
  }
  // Hits must be common, or the agreement proves little.
  EXPECT_GT(WithHits, 1000);
}

// The same where the near-ink classification lets most places through: high tolerances, masks
// with few fully covered pixels, subpixel coverage strong in single channels, several in a batch.
TEST(TextMatchDifferentialTest, HighToleranceAndSubpixelMasksGiveTheReferenceHits) {
  int WithHits = 0;
  for (std::uint32_t Seed = 1; Seed <= 3000; ++Seed) {
    const TCase C = MakeCase(Seed, Seed % 4 ? 1 : 3, true);
    std::vector<TRects> Got(C.Masks.size());
    std::vector<TTextSearch> Searches;
    for (std::size_t k = 0; k < C.Masks.size(); ++k)
      Searches.push_back(TTextSearch{&C.Masks[k], C.Options[k], &Got[k]});
    FindTextMasks(C.Hay, Searches, C.Search);
    for (std::size_t k = 0; k < C.Masks.size(); ++k) {
      TRects Want;
      FindTextMaskReference(C.Hay, C.Masks[k], C.Options[k], C.Search, Want);
      ASSERT_EQ(Got[k], Want) << "seed " << Seed << " mask " << k << ": " << C.Describe(k);
      TRects Alone;
      const bool Found = FindTextMask(C.Hay, C.Masks[k], C.Options[k], C.Search, Alone);
      ASSERT_EQ(Found, !Want.empty()) << "seed " << Seed << ": " << C.Describe(k);
      ASSERT_EQ(Alone, Want) << "seed " << Seed << ": " << C.Describe(k);
      WithHits += !Want.empty();
    }
  }
  EXPECT_GT(WithHits, 500);
}

// Partly covered pixels exactly at the tolerance from the blend and one step past it, over
// backgrounds that vary around the ring: the edges of the background bounds must be the
// reference's to the step.
TEST(TextMatchDifferentialTest, BlendEdgesGiveTheReferenceHits) {
  int WithHits = 0, Without = 0;
  for (std::uint32_t Seed = 1; Seed <= 20000; ++Seed) {
    TCaseMaker R(Seed);
    TTextMask M;
    M.Width = M.Height = 3;
    M.Subpixel = R.Chance(50);
    const int Ch = M.Subpixel ? 3 : 1;
    M.Coverage.assign(std::size_t(9 * Ch), 0);
    for (int c = 0; c < Ch; ++c) // the middle pixel, the only covered one
      M.Coverage[std::size_t(4 * Ch + c)] = std::uint8_t(R.Chance(10) ? 255 : R.Int(1, 254));
    TTextMatchOptions O;
    O.Ink = text_test::Triple(R.Color());
    O.Tolerance = R.Int(0, 60);
    const std::uint32_t Back = R.Color();
    std::vector<std::uint32_t> P(9, Back);
    for (int k = R.Int(0, 4); k > 0; --k) // the ring's median moves a step or two
      P[std::size_t(std::array{0, 1, 2, 3, 5, 6, 7, 8}[std::size_t(R.Int(0, 7))])] =
          R.Near(Back, 2);
    std::uint32_t Mid = 0;
    for (int c = 0; c < 3; ++c) { // R, G, B
      const int Shift = 16 - 8 * c;
      const std::uint8_t Cov = M.Coverage[std::size_t(4 * Ch + (M.Subpixel ? c : 0))];
      const int E = BlendChannel(std::uint8_t(Back >> Shift),
                                 std::uint8_t(TripleToSlot(O.Ink) >> Shift), Cov);
      const int Steps[] = {-O.Tolerance - 1, -O.Tolerance, 0, O.Tolerance, O.Tolerance + 1};
      Mid |= std::uint32_t(std::clamp(E + Steps[R.Int(0, 4)], 0, 255)) << Shift;
    }
    P[4] = Mid;
    const TFastDIB Hay = matcher_test::MakePicture(3, 3, P, R.Chance(50) ? 24 : 32);
    TRects Want, Got;
    FindTextMaskReference(Hay, M, O, TRect{}, Want);
    FindTextMask(Hay, M, O, TRect{}, Got);
    ASSERT_EQ(Got, Want) << "seed " << Seed;
    (Want.empty() ? Without : WithHits) += 1;
  }
  // Both sides of the edges must be common.
  EXPECT_GT(WithHits, 2000);
  EXPECT_GT(Without, 2000);
}

// A batch gives each mask what it gives alone, whatever the others' sizes, inks, tolerances and
// limits.
TEST(TextMatchDifferentialTest, BatchGivesEachMaskItsOwnHits) {
  int WithHits = 0;
  for (std::uint32_t Seed = 1; Seed <= 1500; ++Seed) {
    const TCase C = MakeCase(Seed, 1 + int(Seed % 4));
    std::vector<TRects> Got(C.Masks.size(), TRects{TRect{7, 7, 7, 7}});
    std::vector<TTextSearch> Batch;
    for (std::size_t k = 0; k < C.Masks.size(); ++k)
      Batch.push_back(TTextSearch{&C.Masks[k], C.Options[k], &Got[k]});
    // Searches without a mask or a list are passed over.
    TRects Unused;
    Batch.insert(Batch.begin() + std::ptrdiff_t(Seed % (Batch.size() + 1)),
                 Seed % 2 ? TTextSearch{nullptr, C.Options[0], &Unused}
                          : TTextSearch{&C.Masks[0], C.Options[0], nullptr});
    bool WantAny = false;
    const bool GotAny = FindTextMasks(C.Hay, Batch, C.Search);
    EXPECT_TRUE(Unused.empty());
    for (std::size_t k = 0; k < C.Masks.size(); ++k) {
      TRects Want{TRect{7, 7, 7, 7}};
      WantAny = FindTextMaskReference(C.Hay, C.Masks[k], C.Options[k], C.Search, Want) || WantAny;
      ASSERT_EQ(Got[k], Want) << "seed " << Seed << ", mask " << k << ": " << C.Describe(k);
      WithHits += Want.size() > 1;
    }
    ASSERT_EQ(GotAny, WantAny) << "seed " << Seed;
  }
  EXPECT_GT(WithHits, 1000);
}

// Masks with thousands of full and ring pixels: the word tests take a sample of them, and what
// passes is checked whole.
TEST(TextMatchDifferentialTest, LargeMasksGiveTheReferenceHits) {
  int WithHits = 0;
  for (std::uint32_t Seed = 1; Seed <= 60; ++Seed) {
    TCaseMaker R(Seed);
    TTextMask M;
    M.Width = R.Int(90, 110), M.Height = R.Int(45, 55);
    M.Subpixel = R.Chance(30);
    const int Ch = M.Subpixel ? 3 : 1;
    M.Coverage.assign(std::size_t(M.Width * M.Height * Ch), 0);
    // Blocks of ink in two thirds of the cells of a 3 x 3 grid, some edges smoothed.
    for (int y = 0; y < M.Height; ++y)
      for (int x = 0; x < M.Width; ++x)
        if ((x / 3 * 7 + y / 3 * 13 + int(Seed)) % 3)
          for (int c = 0; c < Ch; ++c)
            M.Coverage[std::size_t((y * M.Width + x) * Ch + c)] =
                (x % 3 == 2 && R.Chance(20)) ? std::uint8_t(R.Int(1, 254)) : 255;
    const std::uint32_t Ink = R.Color(), Back = R.Color();
    const int W = M.Width + R.Int(0, 12), H = M.Height + R.Int(0, 8);
    std::vector<std::uint32_t> P(std::size_t(W * H), Back);
    text_test::PaintText(P, W, M, R.Int(0, W - M.Width), R.Int(0, H - M.Height),
                         R.Chance(80) ? Ink : R.Near(Ink, 3));
    const TFastDIB Hay = matcher_test::MakePicture(W, H, P, R.Chance(50) ? 24 : 32);
    TTextMatchOptions O;
    O.Ink = text_test::Triple(Ink);
    O.Tolerance = R.Chance(50) ? 0 : R.Int(1, 5);
    TRects Want, Got;
    const bool WantFound = FindTextMaskReference(Hay, M, O, TRect{}, Want);
    EXPECT_EQ(FindTextMask(Hay, M, O, TRect{}, Got), WantFound) << "seed " << Seed;
    EXPECT_EQ(Got, Want) << "seed " << Seed;
    WithHits += !Want.empty();
  }
  EXPECT_GT(WithHits, 30);
}

TEST(TextScanTest, VectorFormsAgreeWithThePortableOne) {
  const std::vector<TNearBitsFn> Forms = NearBitsForms();
  std::mt19937 Rand(7);
  auto Int = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Rand); };
  for (int Case = 0; Case < 3000; ++Case) {
    const int Count = Int(0, 300);
    const std::uint32_t Value = std::uint32_t(Int(0, 0xFFFFFF));
    const int S = Int(0, 3) == 0 ? 0 : Int(0, 255);
    const std::uint32_t Slack =
        Int(0, 1) ? std::uint32_t(S * 0x010101) : std::uint32_t(Int(0, 0xFFFFFF));
    // Pixels near the value and far from it, the fourth bytes junk.
    std::vector<std::uint8_t> Words;
    for (int i = 0; i < Count; ++i) {
      for (int Shift = 0; Shift < 24; Shift += 8) {
        const int c = int((Value >> Shift) & 0xFF);
        Words.push_back(
            std::uint8_t(Int(0, 3) ? std::clamp(c + Int(-4, 4) * Int(0, 20), 0, 255) : c));
      }
      Words.push_back(std::uint8_t(Int(0, 255)));
    }
    const std::size_t N = std::size_t(Count + 63) / 64;
    std::vector<std::uint64_t> Want(N + 1, 0x5A5A), Got;
    Forms[0](Words.data(), Count, Value, Slack, Want.data());
    for (int i = 0; i < Count; ++i) {
      std::uint32_t W = 0;
      std::memcpy(&W, &Words[4 * std::size_t(i)], 4);
      ASSERT_EQ(bool(Want[std::size_t(i) / 64] >> (i % 64) & 1), NearWord(W, Value, Slack));
    }
    for (std::size_t f = 1; f < Forms.size(); ++f) {
      Got.assign(N + 1, 0x5A5A);
      Forms[f](Words.data(), Count, Value, Slack, Got.data());
      ASSERT_EQ(Got, Want) << "form " << f << " case " << Case;
    }
  }
}

TEST(TextScanTest, WordTestFormsAgreeWithThePortableOne) {
  const std::vector<TAndShiftedFn> Forms = AndShiftedForms();
  std::mt19937_64 Rand(11);
  for (int Case = 0; Case < 3000; ++Case) {
    const int Count = int(Rand() % 40), Shift = int(Rand() % 64);
    const std::uint64_t Flip = Rand() % 2 ? ~std::uint64_t(0) : 0;
    std::vector<std::uint64_t> Row(std::size_t(Count) + 1);
    std::vector<std::uint64_t> Start(static_cast<std::size_t>(Count));
    // Sparse and dense words, so that some words of places empty and some do not.
    for (auto& W : Row)
      W = Rand() & Rand() & (Rand() % 3 ? Rand() : ~std::uint64_t(0));
    for (auto& W : Start)
      W = Rand() % 4 ? Rand() : 0;
    std::vector<std::uint64_t> Want = Start;
    int WantLeft = 0;
    for (int b = 0; b < Count; ++b) {
      std::uint64_t Bits = 0;
      for (int i = 0; i < 64; ++i) {
        const int At = 64 * b + Shift + i;
        Bits |= (Row[std::size_t(At / 64)] >> (At % 64) & 1) << i;
      }
      Want[std::size_t(b)] &= Bits ^ Flip;
      WantLeft += Want[std::size_t(b)] != 0;
    }
    for (std::size_t f = 0; f < Forms.size(); ++f) {
      std::vector<std::uint64_t> Got = Start;
      ASSERT_EQ(Forms[f](Got.data(), Row.data(), Shift, Flip, Count), WantLeft)
          << "form " << f << " case " << Case;
      ASSERT_EQ(Got, Want) << "form " << f << " case " << Case;
    }
  }
}

} // namespace
