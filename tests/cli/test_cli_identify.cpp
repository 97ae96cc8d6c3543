// brevant-find identify: the string it prints finds the text at its place; exit 1 where no
// font draws it; exit 2 and one line for what cannot be searched.
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bitmap.h"
#include "bmp_writer.h"
#include "cli.h"
#include "funcs.h"

namespace {

// SetUp draws this text and the tests search for it, so both sides have to use the same string.
const std::string Text = "Which font is this?";

// These tests call cli::Run inside the test process and read its streams. SetUp draws Text in bold
// at (40,30) on a 320x80 picture and stores it as a 24-bit BMP, whose full path is kept in File.
class CliIdentify : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    platform::TBitmap B;
    B.SetSize(320, 80);
    platform::TCanvas& Canvas = B.Canvas();
    Canvas.Brush.Style = platform::TBrushStyle::Solid;
    Canvas.Brush.Color = 0xE0FFFF;
    Canvas.Pen.Style = platform::TPenStyle::Clear;
    Canvas.Rectangle(-1, -1, 321, 81);
    // Colours hold blue in the high byte: 0x602000 is red 0, green 32, blue 96, the "0,32,96"
    // expected in the font string.
    Canvas.SetFont({"DejaVu Serif", 11, 0x602000, funcs::fsBold});
    Canvas.Brush.Style = platform::TBrushStyle::Clear;
    Canvas.TextOut(40, 30, Text);
    funcs::TFastDIB D;
    D.CopyFromBitmap(B);
    File = Dir.filePath("text.bmp").toStdString();
    const std::vector<std::uint8_t> Bytes = funcs::EncodeBmp24(D);
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // a test reads it.
    std::ofstream(File, std::ios::binary)
        .write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
  }
  // Both streams are cleared first, so a test must copy what it needs from Out before it calls Run
  // again.
  int Run(const std::vector<std::string>& Args) {
    Out.str("");
    Err.str("");
    return cli::Run(Args, Out, Err);
  }
  QTemporaryDir Dir;
  std::string File;
  std::ostringstream Out, Err;
};

TEST_F(CliIdentify, PrintsTheStringThatFindsTheText) {
  // The rectangle covers x 30..69 and y 20..49. It holds the corner (40,30), though the text runs
  // on past its right edge.
  ASSERT_EQ(Run({"identify", Text, "--in", File, "--rect", "30,20,40,30"}), 0) << Err.str();
  std::string Line = Out.str();
  ASSERT_TRUE(Line.ends_with("\n"));
  // The line break has to go because Line is passed on as the --font value below.
  Line.pop_back();
  EXPECT_EQ(Line.find('\n'), std::string::npos) << Line;
  EXPECT_THAT(Line, ::testing::EndsWith(";0,32,96;Bold;"));
  ASSERT_EQ(Run({"text", Text, "--font", Line, "--in", File, "--rect", "30,20,40,30"}), 0)
      << Line << ": " << Err.str();
  // Only the position is compared, since width and height depend on the font.
  EXPECT_THAT(Out.str(), ::testing::StartsWith("40,30,"));
}

TEST_F(CliIdentify, AllListsOneStringALine) {
  ASSERT_EQ(Run({"identify", Text, "--in", File, "--rect", "30,20,40,30", "--all"}), 0);
  std::istringstream Lines(Out.str());
  std::vector<std::string> Found;
  for (std::string L; std::getline(Lines, L);)
    Found.push_back(L);
  ASSERT_FALSE(Found.empty());
  // The generic name stands for the same face: the same pixels.
  EXPECT_THAT(Found, ::testing::Contains(::testing::StartsWith("DejaVu Serif;")));
  EXPECT_THAT(Found, ::testing::Contains(::testing::StartsWith("Serif;")));
}

TEST_F(CliIdentify, NoFontDrawsItWhereTheTextIsNot) {
  // The text's corner (40,30) lies outside this rectangle. Standard output stays quite empty here,
  // without even a line break.
  EXPECT_EQ(Run({"identify", Text, "--in", File, "--rect", "200,50,100,20"}), 1);
  EXPECT_EQ(Out.str(), "");
  EXPECT_THAT(Err.str(), ::testing::StartsWith("brevant-find: no installed face"));
}

struct TBad {
  std::vector<std::string> Args; // FILE stands for the picture
  const char* Message;
};

TEST_F(CliIdentify, RefusesWhatCannotBeSearched) {
  // Each message is a fragment of the full error line. In the third case the rectangle ends at x =
  // 300 + 40 = 340, past the picture's width of 320.
  const std::vector<TBad> Cases{
      {{"identify", "", "--in", "FILE", "--rect", "0,0,10,10"}, "text to identify is empty"},
      {{"identify", Text, "--in", "FILE", "--rect", "0,0,0,10"}, "has no area"},
      {{"identify", Text, "--in", "FILE", "--rect", "300,0,40,10"}, "does not lie within"},
      {{"identify", Text, "--in", "FILE"}, "identify needs --rect"},
      {{"identify", Text, "--in", "FILE", "--rect", "0,0,10,10", "--font", "Serif;9;0,0,0;"},
       "--font is for text searches"},
      {{"text", Text, "--in", "FILE", "--font", "Serif;9;0,0,0;", "--all"},
       "unknown option '--all'"},
      {{"identify"}, "missing text to identify"},
  };
  // C is a copy because Cases is const and the FILE entries are replaced by the real path.
  for (TBad C : Cases) {
    for (std::string& A : C.Args)
      if (A == "FILE") A = File;
    EXPECT_EQ(Run(C.Args), 2) << C.Message;
    EXPECT_THAT(Err.str(), ::testing::StartsWith("brevant-find: "));
    EXPECT_THAT(Err.str(), ::testing::HasSubstr(C.Message));
    EXPECT_EQ(Err.str().find('\n'), Err.str().size() - 1) << Err.str();
  }
}

// Help needs no picture, so this test does without the fixture and its SetUp.
TEST(CliIdentifyHelp, NamesTheCommand) {
  std::ostringstream Out, Err;
  ASSERT_EQ(cli::Run({"--help"}, Out, Err), 0);
  EXPECT_THAT(Out.str(), ::testing::HasSubstr("brevant-find identify TEXT --rect X,Y,W,H"));
  EXPECT_THAT(Out.str(), ::testing::HasSubstr("--all"));
}

} // namespace
