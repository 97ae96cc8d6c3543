// The font settings string "face;size;R,G,B;styles": written by Get font, read by --font.
#include <gtest/gtest.h>

#include <string>

#include "texts.h"

using namespace funcs;

namespace {

constexpr std::uint8_t B = fsBold, I = fsItalic, U = fsUnderline, S = fsStrikeOut;

TFontSettings Settings(const char* Name, int Size, TColor Color, std::uint8_t Style) {
  TFontSettings F;
  F.Font = TSFont{Name, Size, Color, Style};
  return F;
}

// ---- writing ----------------------------------------------------------------------------

TEST(FontSettingsToText, WritesWhatGetFontShows) {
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
    if (std::to_string(C.Settings.Font.Size) == C.SizeText) {
      EXPECT_EQ(FontSettingsToText(C.Settings), C.Text);
    }
  }
}

// Every style combination with sizes as the size box may hold them reads back as written.
TEST(FontSettingsToText, ReadsBackThroughTextToFontSettings) {
  const struct {
    const char* SizeText;
    int Size;
  } Sizes[] = {{"8", 8},    {"007", 7},   {" 8", 8}, {"8 ", 8},
               {"+12", 12}, {"-12", -12}, {"0", 0},  {"2147483647", 2147483647}};
  for (unsigned Style = 0; Style < 16; ++Style)
    for (const auto& Z : Sizes) {
      const TFontSettings Written = Settings("DejaVu Sans", Z.Size, 0x8040FF, std::uint8_t(Style));
      const std::string Text = FontSettingsToText(Written, Z.SizeText);
      TFontSettings Read = Settings("other", 1, 1, 0);
      TFontSettingsError Error;
      ASSERT_TRUE(TextToFontSettings(Text, Read, Error)) << Text << ": " << Error.Message;
      EXPECT_EQ(Read, Written) << Text;
      EXPECT_EQ(FontSettingsToText(Read), FontSettingsToText(Written)) << Text;
    }
}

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
  const char* Text;
  const char* Name;
  int Size;
  TColor Color;
  std::uint8_t Style;
};

class FontStringOk : public ::testing::TestWithParam<TFontCase> {};

TEST_P(FontStringOk, Parses) {
  const auto& C = GetParam();
  TFontSettings Read = Settings("x", -99, 0xABCDEF, 0xF0);
  TFontSettingsError Error;
  ASSERT_TRUE(TextToFontSettings(C.Text, Read, Error)) << Error.Message;
  EXPECT_EQ(Read.Font.Name, C.Name);
  EXPECT_EQ(Read.Font.Size, C.Size);
  EXPECT_EQ(Read.Font.Color, C.Color);
  EXPECT_EQ(Read.Font.Style, C.Style);
}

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
  const char* FieldText;
  const char* Message;
};

class FontStringBad : public ::testing::TestWithParam<TFontError> {};

TEST_P(FontStringBad, NamesTheField) {
  const auto& C = GetParam();
  const TFontSettings Before = Settings("Keep", 7, 0x123456, 3);
  TFontSettings Read = Before;
  TFontSettingsError Error;
  EXPECT_FALSE(TextToFontSettings(C.Text, Read, Error));
  EXPECT_EQ(Error.Field, C.Field);
  EXPECT_EQ(Error.Text, C.FieldText);
  EXPECT_EQ(Error.Message, C.Message);
  EXPECT_EQ(Read, Before); // nothing is half written
}

#define RW                                                                                         \
  "Kerning, ToolkitSpacing, Smooth, Subpixel-RGB, Subpixel-BGR, HintSlight, HintNone, Tol=N"

constexpr TFontField Face = TFontField::Face, Size = TFontField::Size, Colour = TFontField::Colour,
                     Word = TFontField::Word;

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
  for (const char* Bad : {"", "1,2", "1,2,3,", ",1,2", "1, 2,3", "1,2,256", "0x10,0,0", "a,b,c"}) {
    R = 9;
    EXPECT_FALSE(TextToRgb(Bad, R, G, Bl)) << Bad;
    EXPECT_EQ(R, 9) << Bad;
  }
}

} // namespace
