// The find-image operation: the clipboard picture searched for a pattern file.
#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "bitmap.h"
#include "clipboard.h"
#include "find.h"
#include "texts.h"

using namespace platform;
using funcs::TColor;

namespace {

// A picture in which no small block repeats.
TBitmap Noise(int W, int H) {
  TBitmap B;
  B.SetSize(W, H);
  // The fixed seed gives the same pixels on every run, so expected hits can be written as
  // constants. Unsigned arithmetic wraps at 32 bits, which the generator relies on.
  std::uint32_t State = 12345;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      State = State * 1103515245u + 12345u;
      // The low eight bits are dropped because in a generator of this kind they repeat after short
      // periods. The 24 bits left fill the three colour bytes.
      B.Canvas().SetPixel(X, Y, (State >> 8) & 0xFFFFFF);
    }
  return B;
}

TBitmap Plain(int W, int H, TColor Color) {
  TBitmap B;
  B.SetSize(W, H);
  B.Canvas().Pen.Style = TPenStyle::Clear;
  B.Canvas().Brush.Color = Color;
  B.Canvas().Rectangle(0, 0, W, H);
  return B;
}

// Fills the colour argument of searches whose transparent flag is false.
constexpr funcs::TColorTriple NoTrans{0, 0, 0};

// Each test gets a fixture of its own, and with it a fresh temporary directory that is deleted
// when the fixture goes. Save and Write return the full path, so a call to them can stand directly
// in the argument list of a search.
class FindImageTest : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  std::string Path(const char* Name) { return Dir.filePath(Name).toStdString(); }
  std::string Save(const TBitmap& B, const char* Name) {
    B.SaveToFile(Path(Name));
    return Path(Name);
  }
  std::string Write(const char* Name, const std::string& Bytes) {
    // The stream is a temporary that ends with this statement, so the file is flushed and closed
    // before its path is handed on.
    std::ofstream(Path(Name), std::ios::binary) << Bytes;
    return Path(Name);
  }
  // ResultText after a search with the given arguments.
  std::string Find(const std::string& File, bool FirstOnly = false,
                   const std::string& RectText = "0,0,0,0", bool Transparent = false,
                   funcs::TColorTriple Trans = NoTrans) {
    std::string Result;
    bool Found = funcs::FindImage(File, FirstOnly, Transparent, Trans, RectText, Result);
    // The return value and the text must agree. This check works only because Result starts empty,
    // since hits are appended to what it held.
    EXPECT_EQ(Found, !Result.empty());
    return Result;
  }
};

TEST_F(FindImageTest, ThePictureItselfIsFoundOnceAtTheOrigin) {
  TBitmap Picture = Noise(100, 50);
  PutBitmapOnClipboard(Picture);
  std::string Result;
  EXPECT_TRUE(funcs::FindImage(Save(Picture, "p.bmp"), false, false, NoTrans, "", Result));
  EXPECT_EQ(Result, "0,0,100,50");
}

TEST_F(FindImageTest, HitsComeInReadingOrderAndFirstOnlyKeepsTheFirst) {
  TBitmap Pattern = Noise(8, 6);
  TBitmap Picture = Plain(60, 40, 0x404040);
  // The drawing order is deliberately not the reading order. Hits are expected by row first and
  // then by column, so 5,3 precedes 40,3 and 12,20 comes last.
  for (auto [X, Y] : {std::pair{40, 3}, {12, 20}, {5, 3}})
    Picture.Canvas().Draw(X, Y, Pattern);
  PutBitmapOnClipboard(Picture);
  const std::string File = Save(Pattern, "p.bmp");
  EXPECT_EQ(Find(File), "5,3,8,6;40,3,8,6;12,20,8,6");
  EXPECT_EQ(Find(File, true), "5,3,8,6");
  // The search window limits where a hit may lie.
  EXPECT_EQ(Find(File, false, "10,0,50,40"), "40,3,8,6;12,20,8,6");
}

TEST_F(FindImageTest, TheWholePictureIsSearchedForAZeroOrUnreadableRectangle) {
  TBitmap Pattern = Noise(4, 4);
  TBitmap Picture = Plain(30, 20, 0x101010);
  // 26,16 is the last origin at which a 4 x 4 block fits in 30 x 20. Together with 0,0 it shows
  // that the search reaches both ends of the picture.
  Picture.Canvas().Draw(26, 16, Pattern);
  Picture.Canvas().Draw(0, 0, Pattern);
  PutBitmapOnClipboard(Picture);
  const std::string File = Save(Pattern, "p.bmp");
  const std::string Expected = "0,0,4,4;26,16,4,4";
  for (const char* RectText : {"0,0,0,0", "word", "", "1,2,3"}) {
    SCOPED_TRACE(RectText);
    EXPECT_EQ(Find(File, false, RectText), Expected);
  }
}

TEST_F(FindImageTest, AnAllTransparentPatternMatchesAtEveryOrigin) {
  PutBitmapOnClipboard(Noise(10, 5));
  const std::string File = Save(Plain(3, 2, 0x00FF00), "p.bmp");
  const std::string Result = Find(File, false, "", true, funcs::TColorTriple{0, 0xFF, 0});
  const auto Hits = funcs::ResultTextToEdgeRects(Result);
  // A 3 x 2 pattern fits in 10 x 5 at 10 - 3 + 1 = 8 columns and 5 - 2 + 1 = 4 rows, so 32 hits
  // are due, the last one at 7,3.
  ASSERT_EQ(Hits.size(), 8u * 4u);
  EXPECT_EQ(Result.substr(0, 16), "0,0,3,2;1,0,3,2;");
  EXPECT_EQ(Result.substr(Result.size() - 7), "7,3,3,2");
}

TEST_F(FindImageTest, NoPatternFileMeansNoHitAndAnEmptyResult) {
  PutBitmapOnClipboard(Noise(10, 10));
  for (const std::string& File : {Path("missing.bmp"), std::string()}) {
    // Old text in Result shows that a search without a hit clears it.
    std::string Result = "held before";
    EXPECT_FALSE(funcs::FindImage(File, false, false, NoTrans, "", Result));
    EXPECT_EQ(Result, "");
  }
}

TEST_F(FindImageTest, AHitIsAppendedToWhatTheResultHeld) {
  TBitmap Picture = Noise(6, 6);
  PutBitmapOnClipboard(Picture);
  std::string Result = "x";
  EXPECT_TRUE(funcs::FindImage(Save(Picture, "p.bmp"), false, false, NoTrans, "", Result));
  // The hit follows the old text with no separator, so a caller who wants only the new hits must
  // pass an empty string.
  EXPECT_EQ(Result, "x0,0,6,6");
}

TEST_F(FindImageTest, TextOnTheClipboardGivesNoHit) {
  // The pattern file is a valid one, so the missing clipboard picture is the only reason for no
  // hit.
  const std::string File = Save(Noise(2, 2), "p.bmp");
  QGuiApplication::clipboard()->setText("text, no picture");
  std::string Result = "held before";
  EXPECT_FALSE(funcs::FindImage(File, false, false, NoTrans, "", Result));
  EXPECT_EQ(Result, "");
}

TEST_F(FindImageTest, AnEmptyOrNonBitmapPatternFileGivesNoHit) {
  PutBitmapOnClipboard(Noise(10, 10));
  TBitmap().SaveToFile(Path("empty.bmp")); // what the image tool writes for no pattern
  for (const std::string& File : {Path("empty.bmp"), Write("text.bmp", "just some text"),
                                  Write("short.bmp", std::string("BM\x10\0\0\0", 6))}) {
    SCOPED_TRACE(File);
    std::string Result = "held before";
    EXPECT_FALSE(funcs::FindImage(File, false, false, NoTrans, "", Result));
    EXPECT_EQ(Result, "");
  }
}

TEST_F(FindImageTest, APatternFileThatCannotBeReadIsAnError) {
  PutBitmapOnClipboard(Noise(10, 10));
  // A directory exists under the name but cannot be read as a file. That throws, while a missing
  // file merely gives no hit.
  std::filesystem::create_directory(Path("folder.bmp"));
  std::string Result;
  EXPECT_THROW(funcs::FindImage(Path("folder.bmp"), false, false, NoTrans, "", Result),
               std::runtime_error);
}

TEST_F(FindImageTest, FindImageInSearchesTheGivenPicture) {
  QGuiApplication::clipboard()->setText("the clipboard is not looked at");
  TBitmap Picture = Noise(20, 10);
  funcs::TFastDIB Haystack;
  Haystack.CopyFromBitmap(Picture);
  TBitmap Pattern = Plain(3, 3, 0);
  // Both rectangles are given by their edges: 7,4,10,7 is the 3 x 3 block at 7,4, which is where
  // the hit must be.
  Pattern.Canvas().CopyRect({0, 0, 3, 3}, Picture, {7, 4, 10, 7});
  std::string Result;
  EXPECT_TRUE(
      funcs::FindImageIn(Haystack, Save(Pattern, "p.bmp"), false, false, NoTrans, "", Result));
  EXPECT_EQ(Result, "7,4,3,3");
}

} // namespace
