// The font settings string "face;size;R,G,B;styles": written by Get font, read by --font.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "texts.h"

using namespace funcs;

namespace {

// One-letter shorthand for the style bits used in the case tables. The four flags fill the low
// four bits of the style byte, which is why loops over 0 to 15 reach each combination.
constexpr std::uint8_t B = fsBold, I = fsItalic, U = fsUnderline, S = fsStrikeOut;

// Rendering keeps its defaults here, so these settings describe the plain form of the string: a
// whole-number size and no rendering words. Tests that need more compare Rendering separately.
TFontSettings Settings(const char* Name, int Size, TColor Color, std::uint8_t Style) {
  TFontSettings F;
  F.Font = TSFont{Name, Size, Color, Style};
  return F;
}

// ---- writing ----------------------------------------------------------------------------

TEST(FontSettingsToText, WritesWhatGetFontShows) {
  // SizeText is passed beside the settings because the writer copies it verbatim: with "1x" the
  // result holds "1x" although Font.Size is 0. Colours are stored blue first, so 0xFF8000 must
  // come out as 0,128,255.
  const struct {
    TFontSettings Settings;
    const char* SizeText;
    const char* Text;
  } Cases[] = {
      {Settings("Tahoma", 8, clBlack, 0), "8", "Tahoma;8;0,0,0;"},
      {Settings("Arial", 12, clRed, B | S), "12", "Arial;12;255,0,0;Bold;StrikeOut;"},
      {Settings("Courier", 10, 0xFF8000, I), "10", "Courier;10;0,128,255;Italic;"},
      {Settings("Tahoma", 9, 0x010203, B | I | U | S), "9",
       "Tahoma;9;3,2,1;Bold;Italic;Underline;StrikeOut;"},
      // The size field goes in as typed; bits above the colour and the styles are not written.
      {Settings("Tahoma", 0, clBlack, 0), "1x", "Tahoma;1x;0,0,0;"},
      {Settings("Tahoma", 8, 0x7F000000, 0xF0 | U), " 8", "Tahoma; 8;0,0,0;Underline;"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(FontSettingsToText(C.Settings, C.SizeText), C.Text);
    // The one-argument overload makes the size text from the settings, so it can match only where
    // the typed text is the plain decimal form. The rows "1x" (size 0) and " 8" (size 8) are left
    // out by this test.
    if (std::to_string(C.Settings.Font.Size) == C.SizeText) {
      EXPECT_EQ(FontSettingsToText(C.Settings), C.Text);
    }
  }
}

// Every style combination with sizes as the size box may hold them reads back as written.
TEST(FontSettingsToText, ReadsBackThroughTextToFontSettings) {
  // Size is the number the reader must get from SizeText: blanks on either side, leading zeros and
  // a plus sign are accepted, and the largest int still fits.
  const struct {
    const char* SizeText;
    int Size;
  } Sizes[] = {{"8", 8},    {"007", 7},   {" 8", 8}, {"8 ", 8},
               {"+12", 12}, {"-12", -12}, {"0", 0},  {"2147483647", 2147483647}};
  for (unsigned Style = 0; Style < 16; ++Style)
    for (const auto& Z : Sizes) {
      // 0x8040FF is written as 255,64,128. Its three bytes differ, so a swap of red and blue on
      // either side would show.
      const TFontSettings Written = Settings("DejaVu Sans", Z.Size, 0x8040FF, std::uint8_t(Style));
      const std::string Text = FontSettingsToText(Written, Z.SizeText);
      // Name, size and colour start out different from the written ones, so a field the reader
      // forgets to set fails the comparison below.
      TFontSettings Read = Settings("other", 1, 1, 0);
      TFontSettingsError Error;
      // A failed read ends the test here, since comparing settings that were never filled in would
      // only add noise.
      ASSERT_TRUE(TextToFontSettings(Text, Read, Error)) << Text << ": " << Error.Message;
      EXPECT_EQ(Read, Written) << Text;
      // Without the typed text both sides write the size in plain form: "007" was read as 7, and
      // both now give "7".
      EXPECT_EQ(FontSettingsToText(Read), FontSettingsToText(Written)) << Text;
    }
}

// The writer does not check the size text, so a bad one surfaces only when the string is read. The
// error must name the size whatever style words follow it.
TEST(FontSettingsToText, ASizeThatIsNoNumberIsReportedOnReading) {
  for (unsigned Style = 0; Style < 16; ++Style) {
    const TFontSettings Written = Settings("Arial", 0, clBlack, std::uint8_t(Style));
    const std::string Text = FontSettingsToText(Written, "abc");
    TFontSettings Read;
    TFontSettingsError Error;
    EXPECT_FALSE(TextToFontSettings(Text, Read, Error)) << Text;
    EXPECT_EQ(Error.Field, TFontField::Size) << Text;
    EXPECT_EQ(Error.Text, "abc");
    EXPECT_EQ(Error.Message, "bad font string: size 'abc' is not a number");
  }
}

// ---- reading ----------------------------------------------------------------------------

struct TFontCase {
  // Text is the input and the other fields are what must be read from it.
  const char* Text;
  const char* Name;
  int Size;
  // Blue is the high byte and red the low one: "10,20,30" is 0x0A, 0x14, 0x1E and gives 0x1E140A.
  TColor Color;
  std::uint8_t Style;
};

class FontStringOk : public ::testing::TestWithParam<TFontCase> {};

TEST_P(FontStringOk, Parses) {
  const auto& C = GetParam();
  // None of these values is expected by a case, so each field has to be overwritten. The style
  // 0xF0 also shows whether the reader replaces the old bits or merely adds to them: a leftover
  // would turn 0 into 0xF0.
  TFontSettings Read = Settings("x", -99, 0xABCDEF, 0xF0);
  TFontSettingsError Error;
  ASSERT_TRUE(TextToFontSettings(C.Text, Read, Error)) << Error.Message;
  EXPECT_EQ(Read.Font.Name, C.Name);
  EXPECT_EQ(Read.Font.Size, C.Size);
  EXPECT_EQ(Read.Font.Color, C.Color);
  EXPECT_EQ(Read.Font.Style, C.Style);
}

// The smallest int is spelled -2147483647 - 1 because 2147483648 does not fit an int, and its
// negation would be a wider type that a braced initialiser may refuse. Leading zeros are allowed
// in colours as well: "007,0,255" is red 7, blue 255, hence 0xFF0007.
INSTANTIATE_TEST_SUITE_P(
    Texts, FontStringOk,
    ::testing::Values(
        // What Get font writes.
        TFontCase{"Tahoma;8;0,0,0;", "Tahoma", 8, 0x000000, 0},
        TFontCase{"Arial;12;255,0,0;Bold;StrikeOut;", "Arial", 12, 0x0000FF, B | S},
        TFontCase{"Courier;10;0,128,255;Italic;", "Courier", 10, 0xFF8000, I},
        TFontCase{"Arial;9;1,2,3;Bold;Italic;Underline;StrikeOut;", "Arial", 9, 0x030201,
                  B | I | U | S},
        // Styles in any order, repeated, in any case; the final ';' may be left out.
        TFontCase{"Arial;9;0,0,0;StrikeOut;Underline;Italic;Bold;", "Arial", 9, 0, B | I | U | S},
        TFontCase{"Arial;9;0,0,0;Bold;Bold;", "Arial", 9, 0, B},
        TFontCase{"Arial;9;0,0,0;bold;ITALIC;", "Arial", 9, 0, B | I},
        TFontCase{"Tahoma;8;0,0,0", "Tahoma", 8, 0, 0},
        TFontCase{"Arial;12;255,0,0;Bold;StrikeOut", "Arial", 12, 0x0000FF, B | S},
        // Faces with blanks and commas; sizes as the spin edit may hold them.
        TFontCase{"DejaVu Sans Mono;11;10,20,30;", "DejaVu Sans Mono", 11, 0x1E140A, 0},
        TFontCase{"A, B;11;0,0,0;", "A, B", 11, 0, 0},
        TFontCase{"Arial;-12;0,0,0;", "Arial", -12, 0, 0},
        TFontCase{"Arial;+12;0,0,0;", "Arial", 12, 0, 0},
        TFontCase{"Arial; 8 ;0,0,0;", "Arial", 8, 0, 0},
        TFontCase{"Arial;\t8;0,0,0;", "Arial", 8, 0, 0},
        TFontCase{"Arial;007;0,0,0;", "Arial", 7, 0, 0},
        TFontCase{"Arial;0;007,0,255;", "Arial", 0, 0xFF0007, 0},
        TFontCase{"Arial;2147483647;0,0,0;", "Arial", 2147483647, 0, 0},
        TFontCase{"Arial;-2147483648;0,0,0;", "Arial", -2147483647 - 1, 0, 0}));

struct TFontError {
  const char* Text;
  TFontField Field;
  // The offending field exactly as it stood in the input, whereas Message holds a printable form:
  // for "Bo\nld" this keeps the line break and the message shows "Bo?ld".
  const char* FieldText;
  const char* Message;
};

class FontStringBad : public ::testing::TestWithParam<TFontError> {};

TEST_P(FontStringBad, NamesTheField) {
  const auto& C = GetParam();
  // Cases that fail late matter most for this copy: in "Arial;8;0,0,0;Bold;;" face, size, colour
  // and one style are good before the empty style is met, and still none of them may reach the
  // caller's settings.
  const TFontSettings Before = Settings("Keep", 7, 0x123456, 3);
  TFontSettings Read = Before;
  TFontSettingsError Error;
  EXPECT_FALSE(TextToFontSettings(C.Text, Read, Error));
  EXPECT_EQ(Error.Field, C.Field);
  EXPECT_EQ(Error.Text, C.FieldText);
  EXPECT_EQ(Error.Message, C.Message);
  EXPECT_EQ(Read, Before); // nothing is half written
}

// A macro and not a constant, because adjacent string literals join only when they are literals;
// the expected messages below splice this list into their middle.
#define RW                                                                                         \
  "Kerning, ToolkitSpacing, Smooth, Subpixel-RGB, Subpixel-BGR, HintSlight, HintNone, Tol=N"

constexpr TFontField Face = TFontField::Face, Size = TFontField::Size, Colour = TFontField::Colour,
                     Word = TFontField::Word;

// A field that is absent ("Arial") and one that is empty ("Arial;") give the same error. One ';'
// after the last field just ends it, while a second one makes an empty style. Blanks are tolerated
// around a size but not around a style, so "Bold " is unknown. 2147483648 is one above the largest
// int and counts as no number.
INSTANTIATE_TEST_SUITE_P(
    Texts, FontStringBad,
    ::testing::Values(
        TFontError{"", Face, "", "bad font string: face is empty"},
        TFontError{";8;0,0,0;", Face, "", "bad font string: face is empty"},
        TFontError{"Arial", Size, "", "bad font string: size is missing"},
        TFontError{"Arial;", Size, "", "bad font string: size is missing"},
        TFontError{"Arial;x;0,0,0;", Size, "x", "bad font string: size 'x' is not a number"},
        TFontError{"Arial;abc;0,0,0;", Size, "abc", "bad font string: size 'abc' is not a number"},
        TFontError{"Arial;8 8;0,0,0;", Size, "8 8", "bad font string: size '8 8' is not a number"},
        TFontError{"Arial;8.5.5;0,0,0;", Size, "8.5.5",
                   "bad font string: size '8.5.5' is not a number"},
        TFontError{"Arial;-;0,0,0;", Size, "-", "bad font string: size '-' is not a number"},
        TFontError{"Arial;2147483648;0,0,0;", Size, "2147483648",
                   "bad font string: size '2147483648' is not a number"},
        TFontError{"Arial;8", Colour, "", "bad font string: colour is missing"},
        TFontError{"Arial;8;", Colour, "", "bad font string: colour is missing"},
        TFontError{"Arial;8;0,0;", Colour, "0,0",
                   "bad font string: colour '0,0' is not R,G,B with each 0..255"},
        TFontError{"Arial;8;0,0,256;", Colour, "0,0,256",
                   "bad font string: colour '0,0,256' is not R,G,B with each 0..255"},
        TFontError{"Arial;8;0,0,0,0;", Colour, "0,0,0,0",
                   "bad font string: colour '0,0,0,0' is not R,G,B with each 0..255"},
        TFontError{"Arial;8;0,0,0,;", Colour, "0,0,0,",
                   "bad font string: colour '0,0,0,' is not R,G,B with each 0..255"},
        TFontError{"Arial;8;-1,0,0;", Colour, "-1,0,0",
                   "bad font string: colour '-1,0,0' is not R,G,B with each 0..255"},
        TFontError{"Arial;8;red;", Colour, "red",
                   "bad font string: colour 'red' is not R,G,B with each 0..255"},
        TFontError{"Arial;8;0,0,0;Heavy;", Word, "Heavy",
                   "bad font string: unknown style 'Heavy' (Bold, Italic, Underline or "
                   "StrikeOut, or a rendering word: " RW ")"},
        TFontError{"Arial;8;0,0,0;Bold;Kerning2;", Word, "Kerning2",
                   "bad font string: unknown style 'Kerning2' (Bold, Italic, Underline or "
                   "StrikeOut, or a rendering word: " RW ")"},
        TFontError{"Arial;8;0,0,0;Bold ;", Word, "Bold ",
                   "bad font string: unknown style 'Bold ' (Bold, Italic, Underline or "
                   "StrikeOut, or a rendering word: " RW ")"},
        TFontError{"Arial;8;0,0,0;Bo\nld;", Word, "Bo\nld",
                   "bad font string: unknown style 'Bo?ld' (Bold, Italic, Underline or "
                   "StrikeOut, or a rendering word: " RW ")"},
        TFontError{"Arial;8;0,0,0;;Bold;", Word, "",
                   "bad font string: empty style (two ';' in a row)"},
        TFontError{"Arial;8;0,0,0;Bold;;", Word, "",
                   "bad font string: empty style (two ';' in a row)"}));

TEST(TextToRgb, ReadsThreeBytes) {
  std::uint8_t R = 1, G = 2, Bl = 3;
  ASSERT_TRUE(TextToRgb("255,007,0", R, G, Bl));
  EXPECT_EQ(R, 255);
  EXPECT_EQ(G, 7);
  EXPECT_EQ(Bl, 0);
  // Stricter than the size field: no blanks, no hexadecimal, no missing or extra parts, and
  // nothing above 255.
  for (const char* Bad : {"", "1,2", "1,2,3,", ",1,2", "1, 2,3", "1,2,256", "0x10,0,0", "a,b,c"}) {
    // R is set afresh for each text. "1,2,256" has a valid first number, so a reader that stored
    // each part as it went would leave 1 here instead of 9.
    R = 9;
    EXPECT_FALSE(TextToRgb(Bad, R, G, Bl)) << Bad;
    EXPECT_EQ(R, 9) << Bad;
  }
}

} // namespace

// ---- rendering words and exact sizes ------------------------------------------------------

namespace {

// Points and Pixels are not set, so the result equals what is read from a whole-number size such
// as "9". A Tolerance of -1 stands for no Tol word, which differs from an explicit Tol=0.
TTextRendering Rendering(bool Kerning, bool Spacing, TSmoothing Smoothing, THinting Hinting,
                         int Tolerance = -1) {
  TTextRendering R;
  R.Kerning = Kerning;
  R.ToolkitSpacing = Spacing;
  R.Smoothing = Smoothing;
  R.Hinting = Hinting;
  R.Tolerance = Tolerance;
  return R;
}

} // namespace

TEST(FontSettingsRendering, WordsFollowTheStylesAndReadBack) {
  using enum TSmoothing;
  // With the smoothing names imported, a bare None is the smoothing value, so the hinting one must
  // be written THinting::None. The first row shows the defaults, no smoothing and full hinting,
  // for which no word is written.
  const struct {
    const char* Text;
    TTextRendering Rendering;
  } Cases[] = {
      {"Arial;9;0,0,0;", Rendering(false, false, None, THinting::Full)},
      {"Arial;9;0,0,0;Kerning;", Rendering(true, false, None, THinting::Full)},
      {"Arial;9;0,0,0;ToolkitSpacing;", Rendering(false, true, None, THinting::Full)},
      {"Arial;9;0,0,0;Smooth;", Rendering(false, false, Grey, THinting::Full)},
      {"Arial;9;0,0,0;Subpixel-RGB;", Rendering(false, false, SubpixelRgb, THinting::Full)},
      {"Arial;9;0,0,0;Subpixel-BGR;", Rendering(false, false, SubpixelBgr, THinting::Full)},
      {"Arial;9;0,0,0;HintSlight;", Rendering(false, false, None, THinting::Slight)},
      {"Arial;9;0,0,0;HintNone;", Rendering(false, false, None, THinting::None)},
      {"Arial;9;0,0,0;Tol=0;", Rendering(false, false, None, THinting::Full, 0)},
      {"Arial;9;0,0,0;Bold;Kerning;ToolkitSpacing;Smooth;HintSlight;Tol=255;",
       Rendering(true, true, Grey, THinting::Slight, 255)},
  };
  for (const auto& C : Cases) {
    TFontSettings Read;
    TFontSettingsError Error;
    ASSERT_TRUE(TextToFontSettings(C.Text, Read, Error)) << C.Text << ": " << Error.Message;
    EXPECT_EQ(Read.Rendering, C.Rendering) << C.Text;
    // Equality with the input holds because each text already has the writer's order: styles,
    // Kerning, ToolkitSpacing, smoothing, hinting, Tol.
    EXPECT_EQ(FontSettingsToText(Read), C.Text);
  }
  // Any case, any order among the styles, the last smoothing and hinting win.
  TFontSettings Read;
  TFontSettingsError Error;
  ASSERT_TRUE(TextToFontSettings("Arial;9;0,0,0;smooth;BOLD;kerning;Subpixel-bgr;hintnone;"
                                 "HintSlight;tol=7",
                                 Read, Error));
  EXPECT_EQ(Read.Rendering, Rendering(true, false, SubpixelBgr, THinting::Slight, 7));
  // Writing back puts the words in fixed order and spelling, drops the overridden "smooth" and
  // "hintnone", and adds the final ';' that the input lacked.
  EXPECT_EQ(FontSettingsToText(Read), "Arial;9;0,0,0;Bold;Kerning;Subpixel-BGR;HintSlight;Tol=7;");
}

TEST(FontSettingsRendering, SizesInFractionalPointsAndPixels) {
  const struct {
    const char* Size;
    // Font.Size still receives whole points, rounded: 10.5 gives 11 and 9.25 gives 9. Pixels
    // convert at 3/4 point each, so 14px is 10.5 points and becomes 11, and 2048px becomes 1536.
    int WholePoints;
    // Exactly one of Points and Pixels is set in each row, and the other is 0. The fractions used
    // are exact in binary, so comparing doubles for equality is sound.
    double Points;
    int Pixels;
    // The normalised spelling. A fraction is kept even when it is zero, so "12.0" does not turn
    // into the whole-number size "12".
    const char* Written;
  } Cases[] = {
      {"10.5", 11, 10.5, 0, "10.5"},
      {" 9.25 ", 9, 9.25, 0, "9.25"},
      {"12.0", 12, 12, 0, "12.0"},
      {".5", 1, 0.5, 0, "0.5"},
      {"7.", 7, 7, 0, "7.0"},
      {"14px", 11, 0, 14, "14px"},
      {"14 PX", 11, 0, 14, "14px"},
      {"2048px", 1536, 0, 2048, "2048px"},
      {"1000.0", 1000, 1000, 0, "1000.0"},
  };
  for (const auto& C : Cases) {
    TFontSettings Read;
    TFontSettingsError Error;
    const std::string Text = std::string("Arial;") + C.Size + ";0,0,0;";
    ASSERT_TRUE(TextToFontSettings(Text, Read, Error)) << Text << ": " << Error.Message;
    EXPECT_EQ(Read.Font.Size, C.WholePoints) << C.Size;
    EXPECT_EQ(Read.Rendering.Points, C.Points) << C.Size;
    EXPECT_EQ(Read.Rendering.Pixels, C.Pixels) << C.Size;
    EXPECT_EQ(FontSettingsToText(Read), std::string("Arial;") + C.Written + ";0,0,0;");
  }
}

TEST(FontSettingsRendering, BadSizesAndWordsNameTheField) {
  // The limits sit just past what the sizes test accepts: 2049px against 2048px, 1000.5 against
  // 1000.0. Zero and negative values are refused only with a decimal point or px, as plain "0" and
  // "-12" are valid. Pixels must be whole, exponents are not read, and a tolerance message quotes
  // only the part after "Tol=".
  const struct {
    const char* Text;
    TFontField Field;
    const char* Message;
  } Cases[] = {
      {"Arial;0.0;0,0,0;", TFontField::Size, "bad font string: size '0.0' is not above 0"},
      {"Arial;-1.5;0,0,0;", TFontField::Size, "bad font string: size '-1.5' is not above 0"},
      {"Arial;0px;0,0,0;", TFontField::Size, "bad font string: size '0px' is not above 0"},
      {"Arial;2049px;0,0,0;", TFontField::Size, "bad font string: size '2049px' is above 2048px"},
      {"Arial;1000.5;0,0,0;", TFontField::Size,
       "bad font string: size '1000.5' is above 1000 points"},
      {"Arial;1234567890123.5;0,0,0;", TFontField::Size,
       "bad font string: size '1234567890123.5' is too large"},
      {"Arial;1.5px;0,0,0;", TFontField::Size, "bad font string: size '1.5px' is not a number"},
      {"Arial;px;0,0,0;", TFontField::Size, "bad font string: size 'px' is not a number"},
      {"Arial;1e3;0,0,0;", TFontField::Size, "bad font string: size '1e3' is not a number"},
      {"Arial;9;0,0,0;Tol=;", TFontField::Word,
       "bad font string: tolerance '' is not a number 0..255"},
      {"Arial;9;0,0,0;Tol=256;", TFontField::Word,
       "bad font string: tolerance '256' is not a number 0..255"},
      {"Arial;9;0,0,0;Tol=-1;", TFontField::Word,
       "bad font string: tolerance '-1' is not a number 0..255"},
      {"Arial;9;0,0,0;Tol=99999999999;", TFontField::Word,
       "bad font string: tolerance '99999999999' is not a number 0..255"},
  };
  for (const auto& C : Cases) {
    const TFontSettings Before = Settings("Keep", 7, 0x123456, 3);
    TFontSettings Read = Before;
    TFontSettingsError Error;
    EXPECT_FALSE(TextToFontSettings(C.Text, Read, Error)) << C.Text;
    EXPECT_EQ(Error.Field, C.Field) << C.Text;
    EXPECT_EQ(Error.Message, C.Message) << C.Text;
    EXPECT_EQ(Read, Before);
  }
}

TEST(NamedRenderings, AutoTriesEachNameOnceStartingWithThePlainOne) {
  const auto Order = AutoRenderings();
  // Order[0] on an empty vector would be undefined behaviour, so the test must stop here.
  ASSERT_FALSE(Order.empty());
  EXPECT_EQ(Order[0], TTextRendering{});
  std::vector<std::string> Names;
  for (const auto& R : Order) {
    const std::string Name = RenderingName(R);
    EXPECT_FALSE(Name.empty());
    // Counted before the name is added, so any earlier entry with the same name fails.
    EXPECT_EQ(std::count(Names.begin(), Names.end(), Name), 0) << Name;
    Names.push_back(Name);
  }
  for (const auto& N : NamedRenderings()) {
    // Compares addresses, not contents: the lookup must return the entry inside the list that
    // NamedRenderings gives, not a copy.
    EXPECT_EQ(FindNamedRendering(N.Name), &N);
    // Name to rendering and back must agree, so no two entries may differ in name alone.
    EXPECT_EQ(RenderingName(N.Rendering), N.Name);
    // A size and a tolerance do not change which rendering it is.
    TTextRendering Sized = N.Rendering;
    Sized.Pixels = 14;
    Sized.Tolerance = 3;
    EXPECT_EQ(RenderingName(Sized), N.Name);
  }
  EXPECT_EQ(FindNamedRendering("QT-Smooth"), FindNamedRendering("qt-smooth"));
  EXPECT_EQ(FindNamedRendering("motif"), nullptr);
  // Fitted tolerances: exact colours without smoothing, some for greyscale and subpixel; an
  // explicit one wins.
  EXPECT_EQ(EffectiveTolerance(FindNamedRendering("exact")->Rendering), 0);
  EXPECT_EQ(EffectiveTolerance(FindNamedRendering("gtk")->Rendering), 0);
  EXPECT_GT(EffectiveTolerance(FindNamedRendering("qt-smooth")->Rendering), 0);
  EXPECT_LE(EffectiveTolerance(FindNamedRendering("qt-smooth")->Rendering),
            EffectiveTolerance(FindNamedRendering("qt-subpixel")->Rendering));
  // A copy, so that the shared entry keeps its tolerance when the next line changes it.
  TTextRendering Explicit = FindNamedRendering("qt-smooth")->Rendering;
  // Zero is a real choice and must not be taken for "not set", or the fitted value above 0 would
  // come back.
  Explicit.Tolerance = 0;
  EXPECT_EQ(EffectiveTolerance(Explicit), 0);
}
