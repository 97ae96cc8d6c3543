/*
 * Checks splitting, integer reading and rectangle texts by exact input and output, including the
 * refusals. Two tables drive parameterized tests and the rest are plain tests, with no state
 * shared but two constant rectangles. Rectangle texts come in two kinds: the four fields of a
 * TRect as they stand, and result texts holding a corner and a size, joined by semicolons. For
 * both kinds a writer's output is fed back to its reader, so a change to one side must be matched
 * on the other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "texts.h"

using namespace funcs;

namespace {

// Pieces is the whole expected list, so an empty one means that no piece comes out, not one empty
// piece.
struct SplitCase {
  std::string Source, Sep;
  TStrs Pieces;
};

class SplitTextTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTextTest, GivesThePieces) {
  const SplitCase& C = GetParam();
  TStrs Parts{"left", "over"}; // replaced, not appended to
  SplitText(C.Source, C.Sep, Parts);
  EXPECT_EQ(Parts, C.Pieces) << "source \"" << C.Source << "\" at \"" << C.Sep << "\"";
}

// A separator ends a piece, and an empty rest after the last one is dropped: "a,," gives "a" and
// "", not three pieces. Matching runs from the left without overlap, so "a;;;b" at ";;" leaves
// ";b", and it minds case. An empty separator leaves the source whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTextTest,
    ::testing::Values(SplitCase{"", ",", {}}, SplitCase{",", ",", {""}},
                      SplitCase{",,", ",", {"", ""}}, SplitCase{",5", ",", {"", "5"}},
                      SplitCase{"1,,2", ",", {"1", "", "2"}}, SplitCase{"1,2,", ",", {"1", "2"}},
                      SplitCase{"a,", ",", {"a"}}, SplitCase{"a,,", ",", {"a", ""}},
                      SplitCase{"a;;;b", ";;", {"a", ";b"}}, SplitCase{"abc", "", {"abc"}},
                      SplitCase{"", "", {}}, SplitCase{"aXbxc", "x", {"aXb", "c"}},
                      SplitCase{"abc", "abcd", {"abc"}}, SplitCase{"12;34", ";", {"12", "34"}}));

// Rect is Zero for a refused text as well, so the result alone does not tell a refusal from a text
// of four zeros.
struct RectCase {
  std::string Text;
  TRect Rect;
};

class TextToRectTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(TextToRectTest, ReadsTheRectangle) {
  const RectCase& C = GetParam();
  // Starts at values no row expects, so a refused text passes only if the function really writes
  // zeros.
  TRect R{9, 9, 9, 9};
  TextToRect(C.Text, R);
  EXPECT_EQ(R, C.Rect) << "text \"" << C.Text << "\"";
}

const TRect Zero{0, 0, 0, 0};
const TRect Tens{10, 20, 30, 40};

// Decimal fields are held to the signed range, while hex fields are taken as 32-bit patterns:
// 2147483648 is refused, but $80000000 gives INT32_MIN and $ffffffff gives -1. Text after a fourth
// comma is ignored, yet "4x" spoils the fourth field itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextToRectTest,
    ::testing::Values(
        RectCase{"10,20,30,40", Tens}, RectCase{" 10, 20, 30, 40", Tens},
        RectCase{"   10,  20,30,40", Tens}, RectCase{"10 ,20,30,40", Zero},
        RectCase{"10,20,30", Zero}, RectCase{"10,20,30,40,word", Tens},
        RectCase{"10,20,30,40,", Tens}, RectCase{"-5,+7,$10,0x20", {-5, 7, 16, 32}},
        RectCase{"x1f,X1F,0XaB,$ffffffff", {31, 31, 171, -1}},
        RectCase{"$80000000,$7FFFFFFF,0,0", {INT32_MIN, INT32_MAX, 0, 0}},
        RectCase{"$000000001,0,0,0", {1, 0, 0, 0}}, // leading zeros are not digits
        RectCase{"$100000000,0,0,0", Zero},         // nine significant digits
        RectCase{"1,2,3,4x", Zero}, RectCase{"", Zero}, RectCase{"2147483648,0,0,0", Zero},
        RectCase{"2147483647,0,0,0", {INT32_MAX, 0, 0, 0}},
        RectCase{"-2147483648,0,0,0", {INT32_MIN, 0, 0, 0}}, RectCase{"-2147483649,0,0,0", Zero},
        RectCase{"99999999999999999999,0,0,0", Zero},
        RectCase{"0000000000012,0,0,0", {12, 0, 0, 0}}, RectCase{",1,2,3", Zero}, // empty field
        RectCase{"  ,1,2,3", Zero},                                               // blanks only
        RectCase{"\t1,2,3,4", Zero},  // only the space counts as a blank
        RectCase{"-$10,0,0,0", Zero}, // a sign and hex do not mix
        RectCase{"+0x10,0,0,0", Zero}, RectCase{"$,0,0,0", Zero}, RectCase{"0x,0,0,0", Zero},
        RectCase{"+,0,0,0", Zero}, RectCase{"- 1,0,0,0", Zero}, RectCase{"$g,0,0,0", Zero},
        RectCase{"1,2,3,4,garbage,more", {1, 2, 3, 4}}, RectCase{"1;2;3;4", Zero}));

TEST(TextToRect, WritesAllOrNothing) {
  // The first three fields read, the fourth does not: none of them may leak into the result.
  TRect R{5, 6, 7, 8};
  TextToRect("1,2,3,four", R);
  EXPECT_EQ(R, Zero);
}

// The rectangle texts a script may pass: four integers, the size not negative. What it takes,
// TextToRect reads alike.
TEST(ReadRectText, TakesOnlyFourIntegersWithASize) {
  // Rect matters only where Ok is true; refused rows leave it empty.
  const struct {
    const char* Text;
    bool Ok;
    TRect Rect;
  } Cases[] = {
      {"10,20,100,50", true, {10, 20, 100, 50}},
      {"0,0,0,0", true, {0, 0, 0, 0}},
      {"-5,-6,0,7", true, {-5, -6, 0, 7}},
      {" 1, 2,$10,0x8", true, {1, 2, 16, 8}},
      {"2147483647,-2147483648,2147483647,0", true, {INT32_MAX, INT32_MIN, INT32_MAX, 0}},
      {"", false, {}},
      {"abc", false, {}},
      {"10,20,30", false, {}},
      {"1,2,3,4,", false, {}},
      {",1,2,3", false, {}},
      {"1,2,3,4,5", false, {}},
      {"1,2,-3,4", false, {}},
      {"1,2,3,-4", false, {}},
      {"1,2,3,4 ", false, {}},
      {"1,2,3,$FFFFFFFF", false, {}}, // -1 as a bit pattern
      {"1,2,3,2147483648", false, {}},
  };
  for (const auto& C : Cases) {
    TRect R{9, 9, 9, 9};
    EXPECT_EQ(ReadRectText(C.Text, R), C.Ok) << C.Text;
    if (!C.Ok) {
      // Unlike TextToRect, which zeroes its result, a refusal here leaves the caller's rectangle
      // as it was.
      EXPECT_EQ(R, (TRect{9, 9, 9, 9})) << C.Text;
      // Refused texts are not compared, since TextToRect is looser: it would read "1,2,3,4," as
      // 1,2,3,4.
      continue;
    }
    EXPECT_EQ(R, C.Rect) << C.Text;
    TRect Lenient;
    TextToRect(C.Text, Lenient);
    EXPECT_EQ(Lenient, C.Rect) << C.Text;
  }
}

TEST(StrToInt32, ReadsTheIntegerForm) {
  EXPECT_EQ(StrToInt32("0"), 0);
  EXPECT_EQ(StrToInt32("-0"), 0);
  EXPECT_EQ(StrToInt32("  +42"), 42);
  EXPECT_EQ(StrToInt32("0x0"), 0);
  EXPECT_EQ(StrToInt32("00x10"), std::nullopt);
  EXPECT_EQ(StrToInt32("42 "), std::nullopt);
  // The explicit length 3 keeps the zero byte and the 2 behind it, so reading must not stop at the
  // zero as C string functions do. The literal is split because "\02" would be a single octal
  // escape.
  EXPECT_EQ(StrToInt32(std::string("4\0"
                                   "2",
                                   3)),
            std::nullopt);
}

TEST(RectToText, WritesDecimalFields) {
  std::string S = "old content";
  RectToText(TRect{-1, 0, 15, 2147483647}, S);
  EXPECT_EQ(S, "-1,0,15,2147483647");
  RectToText(TRect{INT32_MIN, 7, 0, -20}, S);
  EXPECT_EQ(S, "-2147483648,7,0,-20");
}

TEST(RectToText, ReadsBackThroughTextToRect) {
  const std::vector<TRect> Rects = {
      {0, 0, 0, 0}, {-1, 0, 15, 2147483647}, {INT32_MIN, INT32_MAX, -7, 3}, {12, 40, 31, 13}};
  for (const TRect& R : Rects) {
    std::string S;
    RectToText(R, S);
    // Nonzero at the start, so that the all-zero rectangle also proves a write.
    TRect Back{1, 1, 1, 1};
    TextToRect(S, Back);
    EXPECT_EQ(Back, R) << S;
  }
}

TEST(AppendResultText, WritesOneRectangleTextPerHit) {
  std::string S;
  AppendResultText({TRect{3, 17, 8, 10}}, S);
  // The text holds Left, Bottom, width and height: 8 - 3 = 5 and 17 - 10 = 7. In a hit Top is the
  // larger edge, so Bottom gives the second field.
  EXPECT_EQ(S, "3,10,5,7");

  // Needed because the function appends; the first text would otherwise stay in front.
  S.clear();
  AppendResultText({TRect{12, 53, 43, 40}, TRect{200, 53, 231, 40}}, S);
  EXPECT_EQ(S, "12,40,31,13;200,40,31,13");
}

TEST(AppendResultText, AppendsWithoutSeparatorBeforeTheFirstHit) {
  std::string S = "held";
  AppendResultText({TRect{1, 3, 2, 1}}, S);
  EXPECT_EQ(S, "held1,1,1,2");
}

TEST(AppendResultText, TakesAbsoluteSizes) {
  std::string S;
  // Edges given the other way round still give positive sizes; extreme edges do not overflow.
  AppendResultText({TRect{8, 10, 3, 17}, TRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}}, S);
  // The corner is not reordered: Left 8 and Bottom 17 stay although they are the larger edges. The
  // full span, 2147483647 + 2147483648 = 4294967295, does not fit a signed 32-bit integer.
  EXPECT_EQ(S, "8,17,5,7;-2147483648,2147483647,4294967295,4294967295");
}

TEST(AppendResultText, NoHitsAppendNothing) {
  std::string S = "kept";
  AppendResultText({}, S);
  EXPECT_EQ(S, "kept");
}

TEST(ResultTextToEdgeRects, ReadsEdgeRectangles) {
  // Sizes turn back into edges by adding: 3 + 5 = 8 and 10 + 7 = 17.
  EXPECT_EQ(ResultTextToEdgeRects("3,10,5,7"), (TRects{{3, 10, 8, 17}}));
  EXPECT_EQ(ResultTextToEdgeRects("12,40,31,13;200,40,31,13"),
            (TRects{{12, 40, 43, 53}, {200, 40, 231, 53}}));
  EXPECT_TRUE(ResultTextToEdgeRects("").empty());
}

// Top and Bottom come back swapped, since the text carries Bottom as its second field. The hit
// 4,5,7,3 is written as "4,3,3,2" and read as 4,3,7,5.
TEST(ResultTextToEdgeRects, RoundTripsWhatTheEngineWrites) {
  const TRects Hits = {{0, 13, 31, 0}, {4, 5, 7, 3}, {100, 260, 164, 196}};
  std::string S;
  AppendResultText(Hits, S);
  const TRects Edges = ResultTextToEdgeRects(S);
  // Must stop the test on a mismatch, as the loop indexes Edges by the count of Hits.
  ASSERT_EQ(Edges.size(), Hits.size());
  for (std::size_t i = 0; i < Hits.size(); ++i)
    EXPECT_EQ(Edges[i], (TRect{Hits[i].Left, Hits[i].Bottom, Hits[i].Right, Hits[i].Top}));
}

TEST(ResultTextToEdgeRects, SkipsMalformedPieces) {
  struct Case {
    std::string Text;
    TRects Edges;
  };
  // A bad piece is left out without ending the reading, so good ones after it still count.
  // Negative sizes are taken as long as the sum fits: 5 + -5 gives edge 0, but -2147483648 + -1
  // falls below the range and drops the piece.
  const std::vector<Case> Cases = {
      {"1,2,3", {}},
      {";;", {}},
      {"a,b,c,d;1,1,1,1", {{1, 1, 2, 2}}},
      {"1,1,1,1;;2,2,2,2", {{1, 1, 2, 2}, {2, 2, 4, 4}}},
      {"1,1,1,1,9", {{1, 1, 2, 2}}},
      {"2147483647,0,1,0", {}}, // the right edge would not fit
      {"-2147483648,-2147483648,-1,0", {}},
      {"0,0,2147483647,2147483647;5,5,-5,-5", {{0, 0, INT32_MAX, INT32_MAX}, {5, 5, 0, 0}}},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(ResultTextToEdgeRects(C.Text), C.Edges) << C.Text;
}

} // namespace
