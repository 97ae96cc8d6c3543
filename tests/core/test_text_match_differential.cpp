// The fast text scan against the reference on many small random cases: same result, same hits in
// the same order, whatever the mask, tolerance, window, depth or limit. And the vector forms of
// its filter against the portable one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "matcher_pictures.h"
#include "text_masks.h"
#include "text_match.h"
#include "text_scan.h"

using namespace funcs;

namespace {

struct TCaseMaker {
  std::mt19937 Rand;
  explicit TCaseMaker(std::uint32_t Seed) : Rand(Seed) {}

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
    M.Subpixel = Chance(25);
    const bool Smooth = Chance(50);
    M.Coverage.resize(std::size_t(M.Width * M.Height * (M.Subpixel ? 3 : 1)));
    for (auto& C : M.Coverage) {
      const int k = Int(0, 9);
      C = k < 5 ? 0 : (k < 8 || !Smooth) ? 255 : std::uint8_t(Int(1, 254));
    }
    return M;
  }
};

std::string Describe(const TTextMask& M, std::uint32_t Ink, int Tol, TRect S) {
  std::ostringstream Out;
  Out << M.Width << "x" << M.Height << (M.Subpixel ? " subpixel" : "") << " ink " << std::hex << Ink
      << std::dec << " tol " << Tol << " rect " << S.Left << "," << S.Top << "," << S.Right << ","
      << S.Bottom << " cov";
  for (int C : M.Coverage)
    Out << " " << C;
  return Out.str();
}

TEST(TextMatchDifferentialTest, FastScanGivesTheReferenceHits) {
  int WithHits = 0;
  for (std::uint32_t Seed = 1; Seed <= 4000; ++Seed) {
    TCaseMaker R(Seed);
    const TTextMask M = R.Mask();
    const std::uint32_t Ink = R.Color(), Back = R.Chance(10) ? Ink : R.Color();
    const int Tol = R.Chance(50) ? 0 : R.Chance(80) ? R.Int(1, 12) : R.Int(0, 300);
    const int W = R.Chance(70) ? R.Int(1, 40) : R.Int(41, 200), H = R.Int(1, 24);
    // Mostly the background and the ink and colours near them, so that places often pass.
    std::vector<std::uint32_t> P;
    for (int i = 0; i < W * H; ++i) {
      const int k = R.Int(0, 19);
      P.push_back(k < 12   ? Back
                  : k < 16 ? Ink
                  : k < 19 ? R.Near(R.Chance(50) ? Ink : Back, 3)
                           : R.Color());
    }
    // Copies of the mask painted over it, some in a colour slightly off the ink.
    for (int Copies = R.Int(0, 5); Copies > 0 && M.Width <= W && M.Height <= H; --Copies) {
      const int X = R.Int(0, W - M.Width), Y = R.Int(0, H - M.Height);
      // Mostly on a plain cell, as text stands on its background.
      if (R.Chance(70))
        for (int y = Y; y < Y + M.Height; ++y)
          std::fill_n(P.begin() + y * W + X, M.Width, Back);
      text_test::PaintText(P, W, M, X, Y, R.Chance(80) ? Ink : R.Near(Ink, 2));
    }
    int Bits = R.Chance(60) ? 24 : R.Chance(50) ? 32 : 8;
    std::vector<std::uint32_t> Colors(P);
    std::sort(Colors.begin(), Colors.end());
    if (std::unique(Colors.begin(), Colors.end()) - Colors.begin() > 256) Bits = 24;
    TFastDIB Hay = matcher_test::MakePicture(W, H, P, Bits);
    // Channel masks in another order: the rows are decoded, not read where they lie.
    if (Bits == 32 && R.Chance(30)) Hay.SetMasks(0x0000FF, 0x00FF00, 0xFF0000);
    const TRect S = R.Chance(60) ? TRect{0, 0, 0, 0}
                                 : TRect{R.Int(-3, W), R.Int(-3, H), R.Int(-3, W), R.Int(-3, H)};
    TTextMatchOptions O;
    O.Ink = text_test::Triple(Ink);
    O.Tolerance = Tol;
    O.FirstOnly = R.Chance(10);
    O.MaxHits = R.Chance(20) ? R.Int(-1, 4) : 0;

    TRects Want{TRect{7, 7, 7, 7}}, Got = Want;
    const bool WantFound = FindTextMaskReference(Hay, M, O, S, Want);
    const bool GotFound = FindTextMask(Hay, M, O, S, Got);
    ASSERT_EQ(GotFound, WantFound) << "seed " << Seed << ": " << Describe(M, Ink, Tol, S);
    WithHits += Want.size() > 1;
    ASSERT_EQ(Got, Want) << "seed " << Seed << ": " << Describe(M, Ink, Tol, S);
  }
  // Hits must be common, or the agreement proves little.
  EXPECT_GT(WithHits, 1000);
}

// Hits must be common in the cases above, or they prove little.
TEST(TextMatchDifferentialTest, CasesFindSomething) {
  int Found = 0;
  for (std::uint32_t Seed = 1; Seed <= 200; ++Seed) {
    TCaseMaker R(Seed);
    const TTextMask M = R.Mask();
    const std::uint32_t Ink = R.Color();
    const int W = 30, H = 20;
    std::vector<std::uint32_t> P(std::size_t(W * H), Ink ^ 0xFFFFFF);
    text_test::PaintText(P, W, M, 3, 4, Ink);
    TTextMatchOptions O;
    O.Ink = text_test::Triple(Ink);
    TRects Hits;
    Found += FindTextMask(matcher_test::MakePicture(W, H, P), M, O, TRect{}, Hits);
  }
  EXPECT_GT(Found, 100);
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

} // namespace
