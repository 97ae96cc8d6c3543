// The image search tool: Find with its marks, Save, Load and the pattern view.
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>

#include "TfmImageSearch.h"
#include "TfmSearchRect.h"
#include "colorselector.h"
#include "tools_fixture.h"

namespace {

class ImageToolTest : public ToolsTest {
protected:
  // Puts the part of the window's screenshot at X,Y (W x H) into its pattern.
  static void CutPattern(TfmChild* Win, int X, int Y, int W, int H) {
    // copy() makes a separate image, so the pattern shares no pixels with the screenshot it was
    // cut from.
    Win->PatternBitmap().SetImage(Win->Screenshot().Image().copy(X, Y, W, H));
  }
  static QSize ClientSize() { return fmImageSearch->size(); }
};

// What counts is the end of the whole path, and case matters: .BMP gets a second extension, and a
// .bmp in a directory name does not help.
TEST(PatternFileNameTest, AppendsTheExtensionUnlessItIsExactlyLowerCaseBmp) {
  const struct {
    const char* Chosen;
    const char* Saved;
  } Cases[] = {
      {"/tmp/pattern", "/tmp/pattern.bmp"},
      {"/tmp/pattern.bmp", "/tmp/pattern.bmp"},
      {"/tmp/pattern.BMP", "/tmp/pattern.BMP.bmp"},
      {"/tmp/pattern.png", "/tmp/pattern.png.bmp"},
      {"/tmp/dir.bmp/pattern", "/tmp/dir.bmp/pattern.bmp"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(PatternFileName(C.Chosen), QString(C.Saved)) << C.Chosen;
}

TEST_F(ImageToolTest, IsTheDesignedWindow) {
  EXPECT_EQ(fmImageSearch->objectName(), "fmImageSearch");
  EXPECT_EQ(fmImageSearch->windowTitle(), "Image Search");
  EXPECT_EQ(ClientSize(), QSize(225, 203));
  EXPECT_TRUE(fmImageSearch->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(fmImageSearch->windowFlags() & Qt::WindowMinMaxButtonsHint);
  auto* Color = fmImageSearch->findChild<platform::TColorSelector*>("csColor");
  ASSERT_NE(Color, nullptr);
  EXPECT_EQ(Color->geometry(), QRect(105, 62, 49, 21));
  EXPECT_EQ(Color->Color(), funcs::clBlack);
  EXPECT_EQ(fmImageSearch->Image->geometry(), QRect(8, 88, 209, 113));
  const char* Captions[] = {"Find", "Save", "Load"};
  for (const char* Caption : Captions) {
    bool Found = false;
    for (auto* B : fmImageSearch->findChildren<QPushButton*>())
      Found = Found || (B->text() == Caption && B->accessibleName() == Caption);
    EXPECT_TRUE(Found) << Caption;
  }
  EXPECT_EQ(fmImageSearch->cbFirst->text(), "First only");
  EXPECT_EQ(fmImageSearch->cbTrans->text(), "Transparent");
}

// The expected sizes follow max(225, width + 14) by max(203, height + 50). 300 x 200 gives 314 x
// 250; 211 x 153 is the largest pattern that leaves the designed size alone, and one pixel more
// each way gives 226 x 204.
TEST_F(ImageToolTest, ShowPatternInToolFitsTheToolToThePattern) {
  const struct {
    QSize Pattern, Client;
  } Cases[] = {
      {{0, 0}, {225, 203}},     {{40, 20}, {225, 203}},   {{300, 200}, {314, 250}},
      {{211, 153}, {225, 203}}, {{212, 154}, {226, 204}},
  };
  TfmChild* W = OpenPicture(TestPicture(320, 220));
  for (const auto& C : Cases) {
    // One window serves all the rows, so the step from 300 x 200 to 211 x 153 also shows that the
    // tool shrinks back.
    W->PatternBitmap().SetSize(C.Pattern.width(), C.Pattern.height());
    ShowPatternInTool(W);
    EXPECT_EQ(ClientSize(), C.Client) << C.Pattern.width() << "x" << C.Pattern.height();
    EXPECT_EQ(fmImageSearch->Image->size(), C.Pattern);
  }
}

TEST_F(ImageToolTest, PaintBoxShowsTheActiveWindowsPattern) {
  TfmChild* W = OpenPicture(TestPicture(100, 80));
  CutPattern(W, 10, 20, 30, 15);
  ShowPatternInTool(W);
  const QImage Painted =
      fmImageSearch->Image->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The box takes the size of the pattern, not the designed 209 x 113, so the grab can be compared
  // whole.
  ASSERT_EQ(Painted.size(), QSize(30, 15));
  EXPECT_EQ(Painted, W->Pattern().Image());
}

TEST_F(ImageToolTest, FindOutlinesTheHitOnItsEdgePixelsOnly) {
  TfmChild* W = OpenPicture(TestPicture(60, 40));
  CutPattern(W, 5, 7, 20, 10);
  fmImageSearch->SpeedButton1->click();

  const QImage& Before = W->Screenshot().Image();
  const QImage& After = Shown(W);
  ASSERT_EQ(After.size(), Before.size());
  for (int Y = 0; Y < After.height(); ++Y)
    for (int X = 0; X < After.width(); ++X) {
      // The pattern was cut at 5,7 with 20 x 10 pixels, so the hit ends at column 5 + 20 - 1 = 24
      // and row 7 + 10 - 1 = 16.
      const bool InHit = X >= 5 && X <= 24 && Y >= 7 && Y <= 16;
      const bool Edge = InHit && (X == 5 || X == 24 || Y == 7 || Y == 16);
      // ASSERT ends the test at the first wrong pixel; EXPECT could report up to 60 x 40 = 2400 of
      // them.
      if (Edge)
        ASSERT_EQ(After.pixel(X, Y), qRgb(255, 0, 0)) << X << "," << Y;
      else
        ASSERT_EQ(After.pixel(X, Y), Before.pixel(X, Y)) << X << "," << Y;
    }
  // The search ran on the screenshot through the clipboard and the work file.
  EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), Before);
  platform::TBitmap Work;
  Work.LoadFromFile(WorkFilePath().toStdString());
  EXPECT_EQ(Work.Image(), W->Pattern().Image());
}

TEST_F(ImageToolTest, FindWithoutAPatternFindsNothingAndWritesAnEmptyWorkFile) {
  TfmChild* W = OpenPicture(TestPicture(60, 40));
  ASSERT_TRUE(W->Pattern().Empty());
  fmImageSearch->SpeedButton1->click();
  EXPECT_TRUE(Errors.isEmpty());
  EXPECT_EQ(Shown(W), W->Screenshot().Image());
  EXPECT_EQ(QFileInfo(WorkFilePath()).size(), 0);
}

// Three copies of a 6 x 4 block at known places on a plain picture.
class ImageToolHitsTest : public ImageToolTest {
protected:
  // The blocks lie apart and wholly inside the 80 x 40 picture, so no copy overwrites another and
  // their outlines cannot overlap.
  TfmChild* ThreeBlocks() {
    QImage P(80, 40, QImage::Format_RGB32);
    P.fill(qRgb(200, 200, 200));
    const QImage Block = TestPicture(6, 4);
    for (QPoint At : {QPoint(2, 3), QPoint(30, 20), QPoint(60, 5)})
      for (int Y = 0; Y < 4; ++Y)
        for (int X = 0; X < 6; ++X)
          P.setPixel(At.x() + X, At.y() + Y, Block.pixel(X, Y));
    TfmChild* W = OpenPicture(P);
    W->PatternBitmap().SetImage(Block);
    return W;
  }
  // Hits marked: top-left corners painted red.
  static int Marked(TfmChild* W) {
    // A hit's outline includes its top-left pixel, so one pixel per place is enough. The count
    // holds as long as the block itself has no pure red there.
    int N = 0;
    for (QPoint At : {QPoint(2, 3), QPoint(30, 20), QPoint(60, 5)})
      N += Shown(W).pixel(At) == qRgb(255, 0, 0);
    return N;
  }
};

TEST_F(ImageToolHitsTest, FirstOnlyAndTheSearchRectangleLimitTheHits) {
  TfmChild* W = ThreeBlocks();
  fmImageSearch->SpeedButton1->click();
  EXPECT_EQ(Marked(W), 3);

  fmImageSearch->cbFirst->setChecked(true);
  fmImageSearch->SpeedButton1->click();
  // Falling from 3 to 1 also needs the marks of the previous search to be gone from the shown
  // picture.
  EXPECT_EQ(Marked(W), 1);
  fmImageSearch->cbFirst->setChecked(false);

  // Only the block at 30,20 lies inside: it covers columns 30 to 35 and rows 20 to 23, while the
  // other two end at rows 6 and 8, above the top edge at 10.
  SetSearchRect(W, funcs::TRect{20, 10, 60, 30});
  // The rectangle stays set while the box is off: ticking it again below limits the search without
  // another SetSearchRect.
  fmSearchRect->cbEnabled->setChecked(false);
  fmImageSearch->SpeedButton1->click();
  EXPECT_EQ(Marked(W), 3);
  fmSearchRect->cbEnabled->setChecked(true);
  fmImageSearch->SpeedButton1->click();
  EXPECT_EQ(Marked(W), 1);
  EXPECT_EQ(Shown(W).pixel(30, 20), qRgb(255, 0, 0));
}

TEST_F(ImageToolHitsTest, TransparentColourMatchesOnAnyBackground) {
  TfmChild* W = ThreeBlocks();
  // The pattern: the block with a magenta frame, which the picture does not have.
  QImage Framed(8, 6, QImage::Format_RGB32);
  Framed.fill(qRgb(255, 0, 255));
  const QImage Block = TestPicture(6, 4);
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 6; ++X)
      Framed.setPixel(X + 1, Y + 1, Block.pixel(X, Y));
  W->PatternBitmap().SetImage(Framed);

  fmImageSearch->SpeedButton1->click();
  // Here the magenta frame still has to match like any other colour, so there is no hit and no
  // mark.
  EXPECT_EQ(Shown(W), W->Screenshot().Image());

  fmImageSearch->cbTrans->setChecked(true);
  fmImageSearch->csColor->SetColor(funcs::clFuchsia);
  fmImageSearch->SpeedButton1->click();
  // The hit covers the frame as well: it starts at 30 - 1, 20 - 1 and ends at 29 + 8 - 1 = 36, 19
  // + 6 - 1 = 24.
  EXPECT_EQ(Shown(W).pixel(29, 19), qRgb(255, 0, 0));
  EXPECT_EQ(Shown(W).pixel(36, 24), qRgb(255, 0, 0));
}

TEST_F(ImageToolTest, SaveWritesThePatternUnderTheChosenName) {
  TfmChild* W = OpenPicture(TestPicture(60, 40));
  CutPattern(W, 3, 4, 12, 9);
  SaveAnswer = Home.filePath("pattern");
  fmImageSearch->SpeedButton2->click();
  EXPECT_EQ(Filters, QStringList{"Bitmaps (*.bmp)"});
  platform::TBitmap Saved;
  Saved.LoadFromFile(Home.filePath("pattern.bmp").toStdString());
  EXPECT_EQ(Saved.Image(), W->Pattern().Image());

  // An existing file is overwritten; an empty pattern gives an empty file.
  W->PatternBitmap() = platform::TBitmap();
  SaveAnswer = Home.filePath("pattern.bmp");
  fmImageSearch->SpeedButton2->click();
  // The first save left a picture in this file, so a size of 0 can only come from the second.
  EXPECT_EQ(QFileInfo(Home.filePath("pattern.bmp")).size(), 0);
  EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(ImageToolTest, LoadReplacesThePatternAndFitsTheTool) {
  TfmChild* W = OpenPicture(TestPicture(60, 40));
  platform::TBitmap File;
  File.SetImage(TestPicture(300, 200));
  File.SaveToFile(Home.filePath("big.bmp").toStdString());
  OpenAnswer = Home.filePath("big.bmp");
  fmImageSearch->SpeedButton3->click();
  // Every picture that loads, BMP among them.
  EXPECT_EQ(Filters, QStringList{platform::PictureFilter()});
  EXPECT_TRUE(Filters.value(0).contains("Bitmaps (*.bmp)"));
  EXPECT_EQ(W->Pattern().Image(), File.Image());
  EXPECT_EQ(ClientSize(), QSize(314, 250));
  EXPECT_EQ(fmImageSearch->Image->size(), QSize(300, 200));
}

TEST_F(ImageToolTest, LoadOfAFileThatIsNoBitmapKeepsThePattern) {
  TfmChild* W = OpenPicture(TestPicture(60, 40));
  CutPattern(W, 0, 0, 10, 10);
  const QImage Before = W->Pattern().Image();
  QFile Junk(Home.filePath("junk.bmp"));
  ASSERT_TRUE(Junk.open(QIODevice::WriteOnly));
  Junk.write("this is not a bitmap");
  Junk.close();
  OpenAnswer = Junk.fileName();
  // Called directly, the handler lets the reader's exception out. A failed load may not clear or
  // resize the pattern on the way, or the comparison below fails.
  EXPECT_ANY_THROW(fmImageSearch->SpeedButton3Click());
  EXPECT_EQ(W->Pattern().Image(), Before);
  // Through the button, the error ends the action in an error box.
  fmImageSearch->SpeedButton3->click();
  EXPECT_EQ(Errors.size(), 1);
  EXPECT_EQ(W->Pattern().Image(), Before);
}

// No picture is opened, so there is no active window. An empty Filters shows that Save and Load
// stop before they ask for a name. never.bmp is the file that Save would make out of the answer
// "never".
TEST_F(ImageToolTest, WithoutAScreenshotWindowTheButtonsDoNothing) {
  SaveAnswer = Home.filePath("never");
  OpenAnswer = Home.filePath("never.bmp");
  for (QPushButton* B :
       {fmImageSearch->SpeedButton1, fmImageSearch->SpeedButton2, fmImageSearch->SpeedButton3})
    B->click();
  EXPECT_TRUE(Filters.isEmpty());
  EXPECT_TRUE(Errors.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Home.filePath("never.bmp")));
}

TEST_F(ImageToolTest, SelectorClickAndPaletteChoiceSwitchPickMode) {
  platform::TColorSelector* S = fmImageSearch->csColor;
  QTest::mouseClick(S, Qt::LeftButton);
  // Tag is 1 in pick mode and 0 outside it; the click turns the mode on as well as opening the
  // palette.
  EXPECT_EQ(S->Tag, 1);
  ASSERT_NE(S->Palette(), nullptr);
  S->Palette()->close();
  S->Choose(funcs::clBlack); // the same colour: no change, pick mode stays
  EXPECT_EQ(S->Tag, 1);
  // Only a choice that changes the colour ends pick mode; black was the colour the selector
  // started with.
  S->Choose(funcs::clWhite);
  EXPECT_EQ(S->Tag, 0);
  EXPECT_EQ(S->Color(), funcs::clWhite);
}

} // namespace
