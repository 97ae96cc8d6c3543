#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colors.h"
#include "matcher.h"
#include "matcher_pictures.h"
#include "text_masks.h"
#include "text_match.h"

using namespace funcs;
using matcher_test::MakePicture;
using text_test::DrawText;
using text_test::PaintText;
using text_test::Triple;

namespace {

using TFind = bool (*)(const TFastDIB&, const TTextMask&, const TTextMatchOptions&, TRect, TRects&);

constexpr std::uint32_t White = 0xFFFFFF, Black = 0, Fuchsia = 0xFF00FF;
constexpr TRect Whole{0, 0, 0, 0};

std::vector<std::uint32_t> Plain(int W, int H, std::uint32_t C) {
  return std::vector<std::uint32_t>(std::size_t(W) * std::size_t(H), C);
}

void FillRect(std::vector<std::uint32_t>& P, int Width, int X, int Y, int W, int H,
              std::uint32_t C) {
  for (int y = Y; y < Y + H; ++y)
    for (int x = X; x < X + W; ++x)
      P[std::size_t(y) * std::size_t(Width) + std::size_t(x)] = C;
}

// A background that changes along both axes, as on a shaded button: by Swing steps across.
std::vector<std::uint32_t> Gradient(int W, int H, int Swing = 90) {
  std::vector<std::uint32_t> P;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const std::uint32_t V = std::uint32_t(150 + (x * Swing) / W + (y * 15) / H);
      P.push_back(V << 16 | V << 8 | (V - 20));
    }
  return P;
}

TRect HitAt(const TTextMask& M, int X, int Y) {
  return TRect{X, Y + M.Height, X + M.Width, Y};
}

// The exact pattern today's text search draws: the ink on a background colour it then ignores.
TFastDIB PatternOf(const TTextMask& M, std::uint32_t Ink, std::uint32_t Background) {
  std::vector<std::uint32_t> P;
  for (std::uint8_t Cov : M.Coverage)
    P.push_back(Cov == 255 ? Ink : Background);
  return MakePicture(M.Width, M.Height, P);
}

TTextMatchOptions InkOf(std::uint32_t Ink, int Tolerance = 0) {
  TTextMatchOptions O;
  O.Ink = Triple(Ink);
  O.Tolerance = Tolerance;
  return O;
}

class TextMatchTest : public ::testing::TestWithParam<TFind> {
protected:
  TFind Find = GetParam();
  TRects Hits(const TFastDIB& Hay, const TTextMask& M, const TTextMatchOptions& O,
              TRect Search = Whole) {
    TRects R;
    const bool Found = Find(Hay, M, O, Search, R);
    EXPECT_EQ(Found, !R.empty());
    return R;
  }
};

INSTANTIATE_TEST_SUITE_P(Scans, TextMatchTest,
                         ::testing::Values(&FindTextMask, &FindTextMaskReference),
                         [](const auto& Info) {
                           return Info.index == 0 ? std::string("Fast") : std::string("Literal");
                         });

TEST(TextMaskTest, BlendRoundsToTheNearest) {
  EXPECT_EQ(BlendChannel(0, 255, 0), 0);
  EXPECT_EQ(BlendChannel(0, 255, 255), 255);
  EXPECT_EQ(BlendChannel(200, 10, 255), 10);
  EXPECT_EQ(BlendChannel(200, 10, 0), 200);
  EXPECT_EQ(BlendChannel(0, 255, 128), 128);   // 128.0
  EXPECT_EQ(BlendChannel(255, 0, 128), 127);   // 126.99...
  EXPECT_EQ(BlendChannel(100, 101, 127), 100); // 100.498...
  EXPECT_EQ(BlendChannel(100, 101, 128), 101); // 100.502...
}

TEST(TextMaskTest, MaskFromPatternMarksEveryPixelUnlikeTheBackground) {
  const TTextMask M = DrawText("OK");
  const TTextMask Back = MaskFromPattern(PatternOf(M, Black, Fuchsia), Triple(Fuchsia));
  EXPECT_EQ(Back.Width, M.Width);
  EXPECT_EQ(Back.Height, M.Height);
  EXPECT_FALSE(Back.Subpixel);
  EXPECT_EQ(Back.Coverage, M.Coverage);
}

// Where the text stands on a real background, the exact mask finds what the pattern drawn on a
// transparent colour finds, in the same order, with the same window.
TEST_P(TextMatchTest, ExactMaskFindsWhatTheTransparentPatternFinds) {
  struct Case {
    const char* Name;
    std::string Text;
    std::uint32_t Ink;
    TRect Search;
    bool FirstOnly;
    int Expected;
  };
  const std::vector<Case> Cases = {
      {"all", "OK", Black, Whole, false, 3},
      {"first", "OK", Black, Whole, true, 1},
      {"window", "OK", Black, {0, 0, 20, 20}, false, 1},
      {"offWindow", "OK", Black, {50, 25, 3, 3}, false, 0},
      {"onGradient", "HE", Black, Whole, false, 1},
      {"otherInk", "HE", 0x2040C0, Whole, false, 1},
      {"lowercase", "line", Black, Whole, false, 1},
      {"nowhere", "TOO", Black, Whole, false, 0},
  };
  const int W = 120, H = 60;
  std::vector<std::uint32_t> P = Plain(W, H, White);
  FillRect(P, W, 60, 30, 50, 25, 0xD0D0D0);
  const std::vector<std::uint32_t> G = Gradient(W, 20);
  std::copy(G.begin(), G.end(), P.begin() + 40 * W);
  PaintText(P, W, DrawText("OK"), 2, 2, Black);
  PaintText(P, W, DrawText("OK"), 30, 2, Black);
  PaintText(P, W, DrawText("OK"), 64, 33, Black); // on the grey panel
  PaintText(P, W, DrawText("HE"), 70, 45, Black); // on the gradient
  PaintText(P, W, DrawText("HE"), 20, 45, 0x2040C0);
  PaintText(P, W, DrawText("line"), 2, 20, Black);
  for (int Bits : {24, 32, 8}) {
    const TFastDIB Hay = MakePicture(W, H, P, Bits);
    for (const Case& C : Cases) {
      SCOPED_TRACE(std::string(C.Name) + " at " + std::to_string(Bits) + " bits");
      const TTextMask M = DrawText(C.Text);
      TTextMatchOptions O = InkOf(C.Ink);
      O.FirstOnly = C.FirstOnly;
      TRects Want;
      FindPattern(Hay, PatternOf(M, C.Ink, Fuchsia), C.FirstOnly, true, Triple(Fuchsia), C.Search,
                  Want);
      EXPECT_EQ(int(Want.size()), C.Expected);
      EXPECT_EQ(Hits(Hay, M, O, C.Search), Want);
    }
  }
}

// Pixels of the ink colour that do not show the text: solid areas, their edges and corners, other
// text that holds every pixel of the one looked for. The transparent pattern finds each of them;
// the mask none.
TEST_P(TextMatchTest, InkThatShowsNoTextGivesNoHit) {
  struct Case {
    const char* Name;
    std::string Text;
    bool Underline;
  };
  const std::vector<Case> Cases = {
      {"OK", "OK", false}, {"L", "L", false}, {"dash", "-", false},       {"dot", ".", false},
      {"i", "i", false},   {"T", "T", false}, {"underlined", "OK", true},
  };
  const int W = 90, H = 60;
  std::vector<std::uint32_t> P = Plain(W, H, White);
  FillRect(P, W, 5, 5, 40, 30, Black);   // a solid area with four edges and corners
  FillRect(P, W, 50, 5, 30, 1, Black);   // a one-pixel line
  FillRect(P, W, 50, 10, 1, 20, Black);  // a one-pixel column
  FillRect(P, W, 55, 10, 20, 12, Black); // a smaller block
  PaintText(P, W, DrawText("E"), 50, 40, Black);
  PaintText(P, W, DrawText("H"), 60, 40, Black);
  // Bold by doubling: the plain text is held in it pixel for pixel.
  PaintText(P, W, DrawText("OKT"), 2, 40, Black);
  PaintText(P, W, DrawText("OKT"), 3, 40, Black);
  const TFastDIB Hay = MakePicture(W, H, P);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    text_test::TDrawing D;
    D.Underline = C.Underline;
    const TTextMask M = DrawText(C.Text, D);
    TRects Today;
    FindPattern(Hay, PatternOf(M, Black, Fuchsia), false, true, Triple(Fuchsia), Whole, Today);
    EXPECT_GT(Today.size(), 10u);
    EXPECT_EQ(Hits(Hay, M, InkOf(Black)), TRects{});
    // A tolerance does not let them in either.
    EXPECT_EQ(Hits(Hay, M, InkOf(Black, 40)), TRects{});
  }
}

// Text stays found where its surroundings are busy: a gradient, an underline, text right next to
// it, other ink in the cell away from the strokes.
TEST_P(TextMatchTest, VisibleTextIsFound) {
  const int W = 100, H = 40;
  std::vector<std::uint32_t> P = Gradient(W, H);
  text_test::TDrawing Under;
  Under.Underline = true;
  const TTextMask Plain = DrawText("Hello"), Lined = DrawText("Hello", Under);
  PaintText(P, W, Plain, 2, 2, Black);
  PaintText(P, W, Lined, 2, 15, Black);
  PaintText(P, W, DrawText("OK"), 40, 15, Black);
  PaintText(P, W, DrawText("OK"), 40 + DrawText("OK").Width, 15, Black); // "OKOK"
  // Ink in the corners of the first cell, touching no stroke.
  FillRect(P, W, 40, 15, 1, 1, Black);
  FillRect(P, W, 52, 24, 1, 1, Black);
  const TFastDIB Hay = MakePicture(W, H, P);
  // The underline lies below the ring of the plain text: that is found on both lines.
  EXPECT_EQ(Hits(Hay, Plain, InkOf(Black)), (TRects{HitAt(Plain, 2, 2), HitAt(Plain, 2, 15)}));
  EXPECT_EQ(Hits(Hay, Lined, InkOf(Black)), TRects{HitAt(Lined, 2, 15)});
  const TTextMask OK = DrawText("OK");
  EXPECT_EQ(Hits(Hay, OK, InkOf(Black)), (TRects{HitAt(OK, 40, 15), HitAt(OK, 40 + OK.Width, 15)}));
}

struct SmoothCase {
  const char* Name;
  std::uint32_t Background, Ink;
  double Scale, Phase;
  bool Subpixel;
};

// Smoothed text blended over its background is found at its place alone, at tolerance 0 and
// above; a drawing at another phase, or in another colour, is not.
TEST_P(TextMatchTest, SmoothedTextIsFoundOverItsBackground) {
  const std::vector<SmoothCase> Cases = {
      {"blackOnWhite", White, Black, 1.5, 0.0, false},
      {"whiteOnBlack", Black, White, 1.5, 0.25, false},
      {"blueOnGrey", 0xC0C0C0, 0x1030A0, 1.25, 0.5, false},
      {"greyOnYellow", 0xF0E060, 0x505050, 2.0, 0.75, false},
      {"subpixelBlackOnWhite", White, Black, 1.5, 0.0, true},
      {"subpixelRedOnTeal", 0x20A0A0, 0xE02020, 1.75, 0.5, true},
  };
  for (const SmoothCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    text_test::TDrawing D;
    D.Scale = C.Scale;
    D.Phase = C.Phase;
    D.Smooth = true;
    D.Subpixel = C.Subpixel;
    const TTextMask M = DrawText("Hello", D);
    text_test::TDrawing Other = D;
    Other.Phase = C.Phase + 0.5 - (C.Phase >= 0.5 ? 1 : 0);
    const TTextMask Shifted = DrawText("Hello", Other);

    const int W = M.Width + 30, H = 2 * M.Height + 10;
    std::vector<std::uint32_t> P = Plain(W, H, C.Background);
    PaintText(P, W, M, 7, 3, C.Ink);
    PaintText(P, W, M, 9, M.Height + 6, C.Ink ^ 0x404040);
    const TFastDIB Hay = MakePicture(W, H, P);
    for (int Tol : {0, 3, 12}) {
      SCOPED_TRACE(Tol);
      EXPECT_EQ(Hits(Hay, M, InkOf(C.Ink, Tol)), TRects{HitAt(M, 7, 3)});
    }
    EXPECT_EQ(Hits(Hay, Shifted, InkOf(C.Ink)), TRects{});
  }
}

// Pixels a little off the blend, as another renderer's rounding leaves them, need a tolerance as
// large as the difference.
TEST_P(TextMatchTest, ToleranceCoversSmallDifferences) {
  text_test::TDrawing D;
  D.Scale = 1.5;
  D.Smooth = true;
  const TTextMask M = DrawText("OK", D);
  const int W = M.Width + 10, H = M.Height + 10;
  std::vector<std::uint32_t> P = Plain(W, H, 0xE0E0E0);
  PaintText(P, W, M, 5, 5, 0x202020);
  // Every other pixel of the cell one to three steps off in one channel.
  for (int y = 0; y < M.Height; ++y)
    for (int x = (y % 2); x < M.Width; x += 2) {
      std::uint32_t& V = P[std::size_t(5 + y) * std::size_t(W) + std::size_t(5 + x)];
      V = (V & 0xFFFF00) | ((V & 0xFF) + 1 + std::uint32_t(x % 3));
    }
  const TFastDIB Hay = MakePicture(W, H, P);
  EXPECT_EQ(Hits(Hay, M, InkOf(0x202020, 2)), TRects{});
  EXPECT_EQ(Hits(Hay, M, InkOf(0x202020, 3)), TRects{HitAt(M, 5, 5)});
}

// A smoothed mask against a gradient: the background is one colour for the whole cell, so the
// tolerance must span the gradient's swing under the partly covered pixels.
TEST_P(TextMatchTest, SmoothedTextOnAGradientNeedsATolerance) {
  text_test::TDrawing D;
  D.Scale = 1.5;
  D.Smooth = true;
  const TTextMask M = DrawText("OK", D);
  const int W = M.Width + 10, H = M.Height + 10;
  std::vector<std::uint32_t> P = Gradient(W, H, 40);
  PaintText(P, W, M, 5, 5, Black);
  const TFastDIB Hay = MakePicture(W, H, P);
  EXPECT_EQ(Hits(Hay, M, InkOf(Black, 0)), TRects{});
  EXPECT_EQ(Hits(Hay, M, InkOf(Black, 30)), TRects{HitAt(M, 5, 5)});
}

// A greyscale mask finds subpixel text only with a large tolerance; the subpixel mask at 0.
TEST_P(TextMatchTest, SubpixelTextWantsASubpixelMask) {
  text_test::TDrawing D;
  D.Scale = 1.5;
  D.Smooth = true;
  D.Subpixel = true;
  const TTextMask Sub = DrawText("line", D);
  D.Subpixel = false;
  const TTextMask Grey = DrawText("line", D);
  const int W = Sub.Width + 10, H = Sub.Height + 10;
  std::vector<std::uint32_t> P = Plain(W, H, White);
  PaintText(P, W, Sub, 4, 6, Black);
  const TFastDIB Hay = MakePicture(W, H, P);
  EXPECT_EQ(Hits(Hay, Sub, InkOf(Black)), TRects{HitAt(Sub, 4, 6)});
  EXPECT_EQ(Hits(Hay, Grey, InkOf(Black, 20)), TRects{});
  // A channel's coverage differs from the pixel's mean by at most two thirds of the range.
  EXPECT_EQ(Hits(Hay, Grey, InkOf(Black, 170)), TRects{HitAt(Grey, 4, 6)});
}

// Text smoothed by another renderer (tests/data/text/make.sh): its coverage, blended over the
// background, gives the picture's pixels, so the flat background needs no tolerance and the
// shaded one a few steps.
TEST_P(TextMatchTest, AnotherRenderersSmoothedTextIsFoundWhereItIsDrawn) {
  const std::string Dir = std::string(BREVANT_TEST_DATA) + "/text/";
  TFastDIB Hay;
  Hay.ReadBmpFile(Dir + "smoothed.bmp");
  auto Coverage = [&](const char* Name) {
    TFastDIB Drawn;
    Drawn.ReadBmpFile(Dir + Name);
    TTextMask M;
    M.Width = Drawn.Width(), M.Height = Drawn.Height();
    for (int y = 0; y < M.Height; ++y)
      for (int x = 0; x < M.Width; ++x)
        M.Coverage.push_back(Drawn.PixelAt(M.Height - 1 - y, x).G);
    return M;
  };
  const TTextMask HelloWorld = Coverage("coverage_Hello_world.bmp");
  const TTextMask Hello = Coverage("coverage_Hello.bmp");
  constexpr std::uint32_t Blue = 0x204080;
  struct Case {
    const char* Name;
    const TTextMask& M;
    std::uint32_t Ink;
    int Tolerance;
    std::vector<std::pair<int, int>> At;
  };
  const std::vector<Case> Cases = {
      {"black", HelloWorld, Black, 0, {{8, 8}}},
      {"blue", HelloWorld, Blue, 0, {{108, 8}}},
      {"wideMargin", HelloWorld, Black, 60, {{8, 8}}},
      {"prefix", Hello, Black, 0, {{8, 8}}},
      {"shadedTooLittle", Hello, Black, 6, {{8, 8}}},
      {"shaded", Hello, Black, 8, {{8, 8}, {95, 38}}},
      {"prefixBlue", Hello, Blue, 30, {{108, 8}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRects Want;
    for (const auto& [X, Y] : C.At)
      Want.push_back(HitAt(C.M, X, Y));
    EXPECT_EQ(Hits(Hay, C.M, InkOf(C.Ink, C.Tolerance)), Want);
  }
}

TEST_P(TextMatchTest, MaxHitsStopsEarlyAndKeepsWhatTheListHeld) {
  const TTextMask M = DrawText("OK");
  const int W = 4 * (M.Width + 2), H = 2 * (M.Height + 2);
  std::vector<std::uint32_t> P = Plain(W, H, White);
  TRects All;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) {
      PaintText(P, W, M, 1 + c * (M.Width + 2), 1 + r * (M.Height + 2), Black);
      All.push_back(HitAt(M, 1 + c * (M.Width + 2), 1 + r * (M.Height + 2)));
    }
  const TFastDIB Hay = MakePicture(W, H, P);
  EXPECT_EQ(Hits(Hay, M, InkOf(Black)), All);
  for (int Max : {1, 3, 5, 8, 9}) {
    SCOPED_TRACE(Max);
    TTextMatchOptions O = InkOf(Black);
    O.MaxHits = Max;
    TRects R{TRect{1, 2, 3, 4}};
    EXPECT_TRUE(Find(Hay, M, O, Whole, R));
    TRects Want{TRect{1, 2, 3, 4}};
    Want.insert(Want.end(), All.begin(), All.begin() + std::min<std::size_t>(All.size(), Max));
    EXPECT_EQ(R, Want);
  }
  TTextMatchOptions First = InkOf(Black);
  First.FirstOnly = true;
  First.MaxHits = 5;
  EXPECT_EQ(Hits(Hay, M, First), TRects{All.front()});
}

TEST_P(TextMatchTest, MasksThatCannotBeFoundFindNothing) {
  const int W = 30, H = 20;
  const TFastDIB Hay = MakePicture(W, H, Plain(W, H, Black));
  const TFastDIB White30 = MakePicture(W, H, Plain(W, H, White));
  auto Mask = [](int MW, int MH, std::uint8_t Cov, bool Sub = false) {
    TTextMask M;
    M.Width = MW, M.Height = MH, M.Subpixel = Sub;
    M.Coverage.assign(std::size_t(MW) * std::size_t(MH) * (Sub ? 3 : 1), Cov);
    return M;
  };
  TTextMask Dot = Mask(3, 3, 0);
  Dot.Coverage[4] = 255;
  struct Case {
    const char* Name;
    TTextMask M;
  };
  std::vector<Case> Cases = {
      {"empty", TTextMask{}},
      {"blank", Mask(4, 4, 0)},
      {"allInk", Mask(4, 4, 255)}, // no ring: cannot be told from a solid area
      {"wider", Mask(W + 1, 2, 0)},
      {"taller", Mask(2, H + 1, 0)},
      {"shortCoverage", TTextMask{3, 3, false, std::vector<std::uint8_t>(8, 255)}},
      {"greyCoverageMarkedSubpixel", TTextMask{3, 3, true, Dot.Coverage}},
      {"negative", TTextMask{-3, -3, false, {}}},
      // Far larger than any picture, and no coverage to go with it: nothing may be allocated.
      {"giant", TTextMask{1 << 30, 1 << 30, true, {}}},
  };
  Cases.push_back({"wholeBlack", Mask(W, H, 0)});
  Cases.back().M.Coverage[std::size_t(W) * 10 + 10] = 255;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(Hits(Hay, C.M, InkOf(Black)), TRects{});
    EXPECT_EQ(Hits(White30, C.M, InkOf(White, 255)), TRects{});
  }
  const TFastDIB Nothing;
  EXPECT_EQ(Hits(Nothing, Dot, InkOf(Black)), TRects{});
  // The dot alone is found where it is black on white, the whole-picture mask once.
  std::vector<std::uint32_t> P = Plain(W, H, White);
  P[std::size_t(W) * 10 + 10] = Black;
  const TFastDIB One = MakePicture(W, H, P);
  EXPECT_EQ(Hits(One, Dot, InkOf(Black)), TRects{HitAt(Dot, 9, 9)});
  EXPECT_EQ(Hits(One, Cases.back().M, InkOf(Black)), TRects{HitAt(Cases.back().M, 0, 0)});
}

// A mask of millions of pixels, fitting the picture at two places only, is still searched.
TEST_P(TextMatchTest, MaskAsLargeAsThePictureIsSearched) {
  const int W = 1500, H = 1401;
  std::vector<std::uint32_t> P = Plain(W, H, White);
  P[std::size_t(W) * 700 + 750] = Black;
  const TFastDIB Hay = MakePicture(W, H, P);
  TTextMask M;
  M.Width = W, M.Height = H - 1;
  M.Coverage.assign(std::size_t(M.Width) * std::size_t(M.Height), 0);
  M.Coverage[std::size_t(M.Width) * 700 + 750] = 255;
  EXPECT_EQ(Hits(Hay, M, InkOf(Black)), TRects{HitAt(M, 0, 0)});
  M.Coverage[std::size_t(M.Width) * 700 + 750] = 0;
  M.Coverage[std::size_t(M.Width) * 699 + 750] = 255;
  EXPECT_EQ(Hits(Hay, M, InkOf(Black)), TRects{HitAt(M, 0, 1)});
}

// One pixel wrong anywhere in a mask of thousands is enough to miss it: a stroke pixel that is not
// ink, or a pixel around the strokes that is.
TEST_P(TextMatchTest, LargeMaskWithOnePixelWrongIsNotFound) {
  const std::string Text = "HELLO LOOK TO THE LINE";
  text_test::TDrawing D;
  D.Scale = 4;
  const TTextMask M = DrawText(Text, D);
  const int W = M.Width + 6, H = M.Height + 6;
  std::vector<std::uint32_t> P = Plain(W, H, White);
  PaintText(P, W, M, 3, 3, Black);
  EXPECT_EQ(Hits(MakePicture(W, H, P), M, InkOf(Black)), TRects{HitAt(M, 3, 3)});
  int Full = 0;
  for (std::uint8_t Cov : M.Coverage)
    Full += Cov == 255;
  ASSERT_GT(Full, 3000);
  // Every 97th pixel of the cell in turn, whatever its kind.
  int Tried = 0;
  for (std::size_t i = 0; i < M.Coverage.size(); i += 97) {
    const int x = 3 + int(i) % M.Width, y = 3 + int(i) / M.Width;
    std::uint32_t& V = P[std::size_t(y * W + x)];
    const std::uint32_t Was = V;
    const bool Stroke = M.Coverage[i] == 255;
    bool Borders = false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int cx = x - 3 + dx, cy = y - 3 + dy;
        Borders = Borders || (cx >= 0 && cy >= 0 && cx < M.Width && cy < M.Height &&
                              M.Coverage[std::size_t(cy * M.Width + cx)] == 255);
      }
    if (!Stroke && !Borders) continue;
    V = Stroke ? 0x000001 : Black;
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    EXPECT_EQ(Hits(MakePicture(W, H, P), M, InkOf(Black)), TRects{});
    V = Was;
    ++Tried;
  }
  EXPECT_GT(Tried, 20);
}

TEST_P(TextMatchTest, ToleranceOutsideTheRangeIsTakenAsTheNearestEnd) {
  const TTextMask M = DrawText("OK");
  const int W = M.Width + 4, H = M.Height + 4;
  std::vector<std::uint32_t> P = Plain(W, H, White);
  PaintText(P, W, M, 2, 2, Black);
  const TFastDIB Hay = MakePicture(W, H, P);
  EXPECT_EQ(Hits(Hay, M, InkOf(Black, -7)), TRects{HitAt(M, 2, 2)});
  // Every pixel is within 255 of the ink: no ring pixel is unlike it.
  EXPECT_EQ(Hits(Hay, M, InkOf(Black, 1000)), TRects{});
}

} // namespace
