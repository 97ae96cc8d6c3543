// Identifying the font of a text: the string found draws the text at its place, faces with the
// same pixels are all named, and what cannot be searched is refused with a message.
#include <QFontMetrics>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ostream>
#include <string>
#include <vector>

#include "bitmap.h"
#include "fontstrikes.h"
#include "funcs.h"
#include "identify.h"
#include "textfont.h"

using funcs::TColor;
using funcs::TSFont;

namespace {

// A few faces keep each identification short; the full list is the command line's.
const std::vector<std::string> Faces{"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono",
                                     "Fixed 6x13", "Fixed 7x13"};

// A picture in Ground with Text drawn at X, Y in Font, as another program draws a label.
funcs::TFastDIB Scene(int Width, int Height, TColor Ground, const std::string& Text,
                      const TSFont& Font, int X, int Y) {
  platform::TBitmap B;
  B.SetSize(Width, Height);
  platform::TCanvas& Canvas = B.Canvas();
  Canvas.Pen.Style = platform::TPenStyle::Clear;
  Canvas.Brush.Style = platform::TBrushStyle::Solid;
  Canvas.Brush.Color = Ground;
  // The rectangle goes one pixel past the picture on all sides, so the ground reaches every edge
  // although no outline is drawn.
  Canvas.Rectangle(-1, -1, Width + 1, Height + 1);
  if (!Text.empty()) {
    Canvas.SetFont(Font);
    // The ground must show through between the letters, so the text brings no box of its own.
    Canvas.Brush.Style = platform::TBrushStyle::Clear;
    Canvas.TextOut(X, Y, Text);
  }
  funcs::TFastDIB D;
  D.CopyFromBitmap(B);
  return D;
}

funcs::TIdentifyOptions Options(bool All = false, std::vector<std::string> F = Faces) {
  funcs::TIdentifyOptions O;
  // F is taken by value and then moved, so the default argument hands over a copy and the shared
  // Faces list stays filled for the next test.
  O.Faces = std::move(F);
  O.MaxPixels = 30;
  O.All = All;
  return O;
}

// The hits of the string in the rectangle, as the command line's text search reports them.
std::string FindWith(const funcs::TFastDIB& Picture, const std::string& Text,
                     const funcs::TFontSettings& Settings, const std::string& Rect) {
  std::string Result;
  // The rendering goes into the search together with the font, so what is tested is the identified
  // settings as a whole.
  funcs::FindTextIn(Picture, Text, platform::TTextLook{Settings.Font, Settings.Rendering, 0}, false,
                    Rect, Result);
  return Result;
}

// One drawing to identify. Name is also the suffix of the test's name, so it must be unique and
// made of letters, digits or underscores only.
struct TDrawn {
  const char* Name;
  TSFont Font;
  TColor Ground;
};

// GoogleTest finds this overload through the namespace of TDrawn, so it has to stay beside the
// type. It makes reports show the name instead of the raw bytes.
void PrintTo(const TDrawn& D, std::ostream* Out) {
  *Out << D.Name;
}

class IdentifyDrawnText : public ::testing::TestWithParam<TDrawn> {};

TEST_P(IdentifyDrawnText, TheStringFoundFindsTheTextAtItsPlace) {
  const TDrawn& D = GetParam();
  const std::string Text = "Identify me, 42";
  const funcs::TFastDIB Picture = Scene(300, 60, D.Ground, Text, D.Font, 17, 12);
  // Given as x, y, width and height. It contains the origin of the text, 17,12, but not the whole
  // text: at 14 points the letters run past its right and bottom edges.
  const funcs::TRect Rect{5, 5, 60, 20};
  std::vector<funcs::TIdentified> Found;
  ASSERT_EQ(funcs::IdentifyText(Picture, Text, Rect, Options(), Found),
            funcs::TIdentifyOutcome::Found);
  // Without the All option a single result is expected, even if several faces would fit.
  ASSERT_EQ(Found.size(), 1u);
  const funcs::TSFont& F = Found[0].Settings.Font;
  // The face name is not compared, since another face in the list might draw the same pixels. The
  // search at the end shows whether the settings work.
  EXPECT_EQ(F.Color, D.Font.Color);
  EXPECT_EQ(F.Style, D.Font.Style);
  // Sizes are compared in pixels because two point sizes can round to the same pixel size and then
  // draw the same text.
  EXPECT_EQ(platform::PointsToPixels(F.Size), platform::PointsToPixels(D.Font.Size));
  EXPECT_EQ(Found[0].Hit.Left, 17);
  // Top holds the y of the hit here, whereas the records added by FindRenderedText hold y in
  // Bottom and y + h in Top.
  EXPECT_EQ(Found[0].Hit.Top, 12);
  const std::string Result = FindWith(Picture, Text, Found[0].Settings, "5,5,60,20");
  // Only the origin of the first hit is checked; its width and height depend on the font.
  EXPECT_TRUE(Result.starts_with("17,12,"))
      << funcs::FontSettingsToText(Found[0].Settings) << " finds " << Result;
}

// The cases vary face, size, colour, style and ground, including light text on a dark ground and a
// face made of fixed bitmaps. The lambda turns Name into the readable part of each test's name.
INSTANTIATE_TEST_SUITE_P(
    Faces, IdentifyDrawnText,
    ::testing::Values(
        TDrawn{"Sans", {"DejaVu Sans", 9, 0x000000, 0}, 0xFFFFFF},
        TDrawn{"SerifBoldItalic",
               {"DejaVu Serif", 12, 0x2040C0, funcs::fsBold | funcs::fsItalic},
               0xE0E0E0},
        TDrawn{"MonoUnderlined", {"DejaVu Sans Mono", 10, 0x008000, funcs::fsUnderline}, 0xFFFFFF},
        TDrawn{"StrikeOut", {"DejaVu Sans", 14, 0xFFFFFF, funcs::fsStrikeOut}, 0x000000},
        TDrawn{"RasterStrike", {"Fixed 6x13", 10, 0x804020, 0}, 0xFFFFE0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Identify, NamesEveryFaceWithTheSamePixels) {
  // The generic name draws with the face it stands for: the same pixels.
  const TSFont Font{"DejaVu Sans", 10, 0x000080, 0};
  const std::string Text = "Same pixels";
  const funcs::TFastDIB Picture = Scene(200, 40, 0xFFFFFF, Text, Font, 10, 10);
  std::vector<funcs::TIdentified> Found;
  ASSERT_EQ(funcs::IdentifyText(Picture, Text, {0, 0, 40, 20},
                                Options(true, {"DejaVu Sans", "Sans Serif", "DejaVu Serif"}),
                                Found),
            funcs::TIdentifyOutcome::Found);
  std::vector<std::string> Names;
  for (const auto& F : Found)
    Names.push_back(F.Settings.Font.Name);
  // The order of the names is left open, so only the set of faces is fixed.
  EXPECT_THAT(Names, ::testing::UnorderedElementsAre("DejaVu Sans", "Sans Serif"));
  for (const auto& F : Found)
    EXPECT_FALSE(FindWith(Picture, Text, F.Settings, "0,0,40,20").empty());
}

TEST(Identify, NothingWhereTheTextIsNot) {
  const TSFont Font{"DejaVu Sans", 10, 0x000000, 0};
  const funcs::TFastDIB Picture = Scene(300, 80, 0xFFFFFF, "Somewhere else", Font, 150, 50);
  std::vector<funcs::TIdentified> Found;
  // The text is elsewhere; here is blank paper.
  EXPECT_EQ(funcs::IdentifyText(Picture, "Somewhere else", {0, 0, 100, 30}, Options(), Found),
            funcs::TIdentifyOutcome::NotFound);
  // Another text at the place.
  EXPECT_EQ(funcs::IdentifyText(Picture, "Nowhere", {140, 40, 40, 20}, Options(), Found),
            funcs::TIdentifyOutcome::NotFound);
  // One list serves both calls, so this shows that neither of them left a result behind.
  EXPECT_TRUE(Found.empty());
}

TEST(Identify, StopsWhenCancelled) {
  const TSFont Font{"DejaVu Sans", 10, 0x000000, 0};
  const funcs::TFastDIB Picture = Scene(200, 40, 0xFFFFFF, "Stop", Font, 10, 10);
  // The flag is set before the call, and the text does stand inside the rectangle, so only the
  // cancellation can prevent a find. The options hold a pointer to the flag, which must therefore
  // outlive the call.
  const std::atomic<bool> Cancel{true};
  funcs::TIdentifyOptions O = Options();
  O.Cancel = &Cancel;
  std::vector<funcs::TIdentified> Found;
  EXPECT_EQ(funcs::IdentifyText(Picture, "Stop", {0, 0, 40, 20}, O, Found),
            funcs::TIdentifyOutcome::Cancelled);
}

// One input to be refused. Message is only a part of the expected error text, so the wording
// around it may change.
struct TBadInput {
  const char* Name;
  std::string Text;
  funcs::TRect Rect;
  bool NoFaces;
  const char* Message;
};

void PrintTo(const TBadInput& B, std::ostream* Out) {
  *Out << B.Name;
}

class IdentifyRefuses : public ::testing::TestWithParam<TBadInput> {};

TEST_P(IdentifyRefuses, InputThatCannotBeSearched) {
  const TBadInput& B = GetParam();
  const funcs::TFastDIB Picture = Scene(100, 50, 0xFFFFFF, "x", {"DejaVu Sans", 10, 0, 0}, 5, 5);
  std::vector<funcs::TIdentified> Found;
  const funcs::TIdentifyOptions O = B.NoFaces ? Options(false, {}) : Options();
  try {
    funcs::IdentifyText(Picture, B.Text, B.Rect, O, Found);
    // Reached only if nothing was thrown; FAIL then ends the test body. The call is caught by hand
    // because the message has to be checked as well as the type.
    FAIL() << "accepted";
  } catch (const funcs::EIdentifyInput& E) {
    EXPECT_THAT(E.what(), ::testing::HasSubstr(B.Message));
  }
}

// The picture is 100 x 50. PastTheRight reaches 90 + 20 = 110, and AboveTheTop begins one row too
// high, at -1. Each row breaks one rule, so the message shows which check answered.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdentifyRefuses,
    ::testing::Values(
        TBadInput{"EmptyText", "", {0, 0, 10, 10}, false, "text to identify is empty"},
        TBadInput{"ZeroWidth", "x", {0, 0, 0, 10}, false, "has no area"},
        TBadInput{"ZeroHeight", "x", {0, 0, 10, 0}, false, "has no area"},
        TBadInput{"PastTheRight", "x", {90, 0, 20, 10}, false, "does not lie within"},
        TBadInput{"AboveTheTop", "x", {0, -1, 10, 10}, false, "does not lie within"},
        TBadInput{"NoFaces", "x", {0, 0, 10, 10}, true, "no font faces"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(RasterStrikes, AreFacesOfTheirOwnAndDrawAtTheirCell) {
  const auto& Strikes = platform::RasterStrikes();
  // Name includes the cell, as in "Fixed 6x13", while Family below is checked without it.
  const auto Has = [&](const QString& Name) {
    return std::any_of(Strikes.begin(), Strikes.end(),
                       [&](const platform::TFontStrike& S) { return S.Name() == Name; });
  };
  // The skip leaves the test body at once, so it must come before the measurements that need these
  // fonts.
  if (!Has("Fixed 6x13")) GTEST_SKIP() << "the misc-fixed fonts are not installed";
  for (const platform::TFontStrike& S : Strikes)
    EXPECT_FALSE(platform::IsFileNameFamily(S.Family)) << S.Name().toStdString();
  // The terminal's default: 6 pixels a character, 13 high, whatever the size field says.
  for (int Points : {8, 10, 20}) {
    const QFontMetrics M(platform::MakeQFont({"Fixed 6x13", Points, 0, 0}));
    // Five characters of 6 pixels make 30, for each of the three point sizes.
    EXPECT_EQ(M.horizontalAdvance(QStringLiteral("Hello")), 30);
    EXPECT_EQ(M.ascent() + M.descent(), 13);
  }
  const QFontMetrics Wide(platform::MakeQFont({"Fixed 7x13", 10, 0, 0}));
  // The same five characters at 7 pixels make 35, so the width follows the cell named in the face.
  EXPECT_EQ(Wide.horizontalAdvance(QStringLiteral("Hello")), 35);
  EXPECT_FALSE(platform::FindStrike("cursor.pcf 16x16"));
  EXPECT_TRUE(platform::IsFileNameFamily("cursor.pcf"));
  EXPECT_FALSE(platform::IsFileNameFamily("Fixed"));
}

TEST(IdentifyFaces, ListsStrikesAndNoFileNames) {
  const std::vector<std::string> All = funcs::IdentifyFaces();
  EXPECT_THAT(All, ::testing::Contains("DejaVu Sans"));
  for (const std::string& F : All) {
    EXPECT_EQ(F.find(".pcf"), std::string::npos) << F;
    // Qt adds the foundry in square brackets when it has to tell equal family names apart; no
    // listed face may carry that form.
    EXPECT_EQ(F.find(" ["), std::string::npos) << F;
  }
  if (platform::FindStrike("Fixed 6x13")) {
    EXPECT_THAT(All, ::testing::Contains("Fixed 6x13"));
    // Contains compares whole strings, so "Fixed 6x13" does not count as "Fixed". Where the strike
    // exists, it is listed under its full name and the bare family is left out.
    EXPECT_THAT(All, ::testing::Not(::testing::Contains("Fixed")));
  }
}

} // namespace
