// The search rectangle rulers: reset, clamps, drawing, marker drags and their limits, and the
// guard that keeps the tool from writing a reported rectangle back.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "TfmSearchRect.h"
#include "forms_fixture.h"
#include "spinedit.h"

using namespace formstest;

namespace {

// The pictures are plain grey, so a displayed pixel of another colour must be a mark drawn on top.
class RulersTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    Start();
  }

  // A marker points with its centre, about 3 pixels right of its left side: a marker at x = 30
  // stands for column 33.
  static int CentreX(const QLabel* M) { return M->x() + M->width() / 2; }
  static int CentreY(const QLabel* M) { return M->y() + M->height() / 2; }
  // In these rectangles Right and Bottom hold the width and height, not the far edges.
  static funcs::TRect ToolNumbers() {
    return {fmSearchRect->seX->Value(), fmSearchRect->seY->Value(), fmSearchRect->seW->Value(),
            fmSearchRect->seH->Value()};
  }
  // Pixels of the displayed image that differ from the plain grey picture.
  static int Marked(TfmChild* W, QRect Area) {
    int N = 0;
    // QRect::bottom and right name the last row and column inside the area, so the loops include
    // them. The area must lie within the image.
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
      for (int X = Area.left(); X <= Area.right(); ++X)
        if (Shown(W).pixel(X, Y) != Gray) ++N;
    return N;
  }
};

TEST_F(RulersTest, ALoadPutsTheMarkersAtTheImageEdges) {
  TfmChild* W = Open(PlainPicture(640, 480));
  EXPECT_EQ(GetSearchRect(W), (funcs::TRect{0, 0, 640, 480}));
  EXPECT_EQ(CentreX(W->XSlider1), 0);
  // The far markers stand on 640 and 480, one past the last column and row, so the distance
  // between centres is the full size.
  EXPECT_EQ(CentreX(W->XSlider2), 640);
  EXPECT_EQ(CentreY(W->YSlider1), 0);
  EXPECT_EQ(CentreY(W->YSlider2), 480);
}

TEST_F(RulersTest, TheResetButtonStoresTheMarkerSpanAndReportsTheClampedRectangle) {
  TfmChild* W = Open(PlainPicture(640, 480));
  // Old marks are removed first, so the ones counted at the end must come from the button.
  HideMarks(W);
  QTest::mouseClick(W->SpeedButton1, Qt::LeftButton);
  // The button puts the far markers' left sides at 640 and 480, so their centres are at 643 and
  // 483. The field keeps that span, while GetSearchRect cuts it to the image.
  EXPECT_EQ(W->SearchRectField(), (funcs::TRect{0, 0, 643, 483}));
  EXPECT_EQ(GetSearchRect(W), (funcs::TRect{0, 0, 640, 480}));
  EXPECT_EQ(ToolNumbers(), (funcs::TRect{0, 0, 640, 480}));
  // The tool did not write its numbers back: the markers stay where the button put them.
  EXPECT_EQ(W->XSlider2->x(), 640);
  EXPECT_EQ(W->YSlider2->y(), 480);
  // Hatch over the whole image.
  EXPECT_GT(Marked(W, QRect(600, 440, 40, 40)), 0);
  EXPECT_GT(Marked(W, QRect(0, 0, 40, 40)), 0);
}

struct TSetCase {
  const char* Name;
  QSize Image;
  // Both rectangles are x, y, width and height in the order Left, Top, Right, Bottom.
  funcs::TRect Given, Stored;
};

class SetSearchRectTest : public RulersTest, public ::testing::WithParamInterface<TSetCase> {};

TEST_P(SetSearchRectTest, StoresTheClampedRectangleAndMovesTheMarkers) {
  const TSetCase& C = GetParam();
  TfmChild* W = Open(PlainPicture(C.Image.width(), C.Image.height()));
  SetSearchRect(W, C.Given);
  EXPECT_EQ(W->SearchRectField(), C.Stored);
  EXPECT_EQ(GetSearchRect(W), C.Stored);
  EXPECT_EQ(CentreX(W->XSlider1), C.Stored.Left);
  // With x = 100 and width -40 the second marker stands at 60, left of the first. Setting a
  // rectangle does not swap the two.
  EXPECT_EQ(CentreX(W->XSlider2), C.Stored.Left + C.Stored.Right);
  EXPECT_EQ(CentreY(W->YSlider1), C.Stored.Top);
  EXPECT_EQ(CentreY(W->YSlider2), C.Stored.Top + C.Stored.Bottom);
}

// In the first width case 950 - 100 = 850 is more than 800, so the width becomes 800 - 100 = 700.
// The height case works the same way: 750 - 100 = 650 is more than 600, which leaves 500. A
// negative corner goes to 0 without changing the size.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetSearchRectTest,
    ::testing::Values(
        TSetCase{"NegativeCornerGoesToZero", {640, 480}, {-5, -7, 100, 50}, {0, 0, 100, 50}},
        TSetCase{"WidthBeyondByTheTest", {800, 600}, {100, 0, 950, 10}, {100, 0, 700, 10}},
        // w - x = 750 is not more than 800: kept although x + w passes the edge.
        TSetCase{"WidthKeptByTheTest", {800, 600}, {100, 0, 850, 10}, {100, 0, 850, 10}},
        TSetCase{"HeightBeyondByTheTest", {800, 600}, {0, 100, 10, 750}, {0, 100, 10, 500}},
        TSetCase{"InsideKept", {640, 480}, {10, 20, 30, 40}, {10, 20, 30, 40}},
        TSetCase{"NegativeWidthKept", {640, 480}, {100, 100, -40, 20}, {100, 100, -40, 20}}),
    [](const ::testing::TestParamInfo<TSetCase>& I) { return std::string(I.param.Name); });

TEST_F(RulersTest, GetSearchRectClampsWithoutChangingTheField) {
  TfmChild* W = Open(PlainPicture(640, 480));
  // The button leaves 643 by 483 in the field, which is larger than the image, so the clamp has
  // something to cut.
  QTest::mouseClick(W->SpeedButton1, Qt::LeftButton);
  const funcs::TRect Field = W->SearchRectField();
  EXPECT_EQ(GetSearchRect(W), (funcs::TRect{0, 0, 640, 480}));
  EXPECT_EQ(W->SearchRectField(), Field);
}

TEST_F(RulersTest, DrawingTakesTheRectangleFromTheMarkers) {
  TfmChild* W = Open(PlainPicture(640, 480));
  SetSearchRect(W, {100, 100, -40, 20});
  DrawSearchRect(W);
  // The markers stand at 100 and 60. Drawing takes the smaller as the left edge and the distance
  // as the width, then stores the result, so the negative width is gone from the field.
  EXPECT_EQ(W->SearchRectField(), (funcs::TRect{60, 100, 40, 20}));
  SetSearchRect(W, {10, 20, 30, 40});
  DrawSearchRect(W);
  EXPECT_EQ(W->SearchRectField(), (funcs::TRect{10, 20, 30, 40}));
  // Marks inside the rectangle only; the rest of the picture is the screenshot again.
  EXPECT_GT(Marked(W, QRect(10, 20, 30, 40)), 0);
  // Equal counts for the whole picture and the rectangle mean no mark lies outside, including
  // those of the first drawing around (60, 100).
  EXPECT_EQ(Marked(W, QRect(0, 0, 640, 480)), Marked(W, QRect(10, 20, 30, 40)));
  // The outline is dotted black, the hatch red, and the screenshot shows between them.
  EXPECT_EQ(Shown(W).pixel(10, 20), qRgb(0, 0, 0));
  EXPECT_EQ(Shown(W).pixel(11, 20), Gray);
  bool Red = false, Grey = false;
  // Row 40 lies inside the rectangle, and columns 11 to 38 leave out its outline at 10 and 39.
  for (int X = 11; X < 39; ++X) {
    Red = Red || Shown(W).pixel(X, 40) == qRgb(255, 0, 0);
    Grey = Grey || Shown(W).pixel(X, 40) == Gray;
  }
  EXPECT_TRUE(Red);
  EXPECT_TRUE(Grey);
  // The outline needs a dotted pen. Were it left set, later drawing on this canvas would be dotted
  // too.
  EXPECT_EQ(W->Image->Picture.Canvas().Pen.Style, platform::TPenStyle::Solid);
}

TEST_F(RulersTest, DraggingAMarkerMovesItsEdgeUnderThePointer) {
  TfmChild* W = Open(PlainPicture(640, 480));
  QLabel* M = W->XSlider1;
  QTest::mousePress(M, Qt::LeftButton, {}, QPoint(3, 6));
  // Positions relative to the marker as it stands at each move.
  QTest::mouseMove(M, QPoint(53, 6));
  // The handler adds the pointer offset to the marker's left side: -3 + 53 = 50, and the next move
  // gives 50 - 20 = 30.
  EXPECT_EQ(M->x(), 50);
  QTest::mouseMove(M, QPoint(-20, 6));
  EXPECT_EQ(M->x(), 30);
  QTest::mouseRelease(M, Qt::LeftButton, {}, QPoint(0, 6));
  // The marker's centre is now at 33 and the other stays at 640, so the width is 640 - 33 = 607.
  EXPECT_EQ(W->SearchRectField(), (funcs::TRect{33, 0, 607, 480}));
  // The tool's numbers followed without writing back.
  EXPECT_EQ(ToolNumbers(), (funcs::TRect{33, 0, 607, 480}));
  // Without the left button nothing moves.
  W->XSlider1MouseMove(Qt::RightButton, 100, 6);
  EXPECT_EQ(M->x(), 30);
}

struct TLimitCase {
  const char* Name;
  int Start, Move, Left; // marker left before, pointer X relative to it, marker left after
};

class MarkerLimitTest : public RulersTest, public ::testing::WithParamInterface<TLimitCase> {};

// A move counts only if the marker's new left side is from -2 up to one less than the image size;
// otherwise the marker stays put.
TEST_P(MarkerLimitTest, MovesOutsideTheLimitsAreIgnored) {
  const TLimitCase& C = GetParam();
  TfmChild* W = Open(PlainPicture(640, 480));
  W->XSlider1->move(C.Start, W->XSlider1->y());
  W->XSlider1MouseMove(Qt::LeftButton, C.Move, 5);
  EXPECT_EQ(W->XSlider1->x(), C.Left);
  W->YSlider2->move(W->YSlider2->x(), C.Start);
  W->YSlider2MouseMove(Qt::LeftButton, 5, C.Move);
  // The same cases run on a vertical marker, whose limit is the height of 480. The two that start
  // at 600 would end at 639 and 640, both past it, so that marker keeps its start.
  EXPECT_EQ(W->YSlider2->y(), C.Start + C.Move >= 480 ? C.Start : C.Left);
}

// The sums are 50 - 52 = -2, 50 - 53 = -3, -2 - 1 = -3, 600 + 39 = 639 and 600 + 40 = 640; the
// results -3 and 640 are refused.
INSTANTIATE_TEST_SUITE_P(Cases, MarkerLimitTest,
                         ::testing::Values(TLimitCase{"LeftEdgeDownToMinusTwo", 50, -52, -2},
                                           TLimitCase{"MinusThreeIgnored", 50, -53, 50},
                                           TLimitCase{"FarLeftIgnored", -2, -1, -2},
                                           TLimitCase{"LastColumnAllowed", 600, 39, 639},
                                           TLimitCase{"ImageWidthIgnored", 600, 40, 600}),
                         [](const ::testing::TestParamInfo<TLimitCase>& I) {
                           return std::string(I.param.Name);
                         });

TEST_F(RulersTest, CrossedMarkersKeepAPositiveWidth) {
  TfmChild* W = Open(PlainPicture(640, 480));
  SetSearchRect(W, {100, 50, 200, 100}); // X markers' centres at 100 and 300
  // Subtracting the marker's current position makes the new left side exactly 400. Its centre is
  // then 403, beyond the other marker at 300, so the rectangle starts at 300 and is 103 wide.
  W->XSlider1MouseMove(Qt::LeftButton, 400 - W->XSlider1->x(), 5);
  EXPECT_EQ(W->XSlider1->x(), 400);
  EXPECT_EQ(W->SearchRectField(), (funcs::TRect{300, 50, 103, 100}));
  EXPECT_EQ(ToolNumbers(), (funcs::TRect{300, 50, 103, 100}));
}

TEST_F(RulersTest, HugeTypedNumbersAreStoredAndDrawnWithoutOverflow) {
  TfmChild* W = Open(PlainPicture(64, 48));
  const std::int32_t Max = 2147483647;
  // The clamp compares Max - Max = 0 with the image size and keeps the numbers, yet x + width no
  // longer fits in 32 bits when the second marker is placed.
  SetSearchRect(W, {Max, Max, Max, Max});
  EXPECT_EQ(W->SearchRectField(), (funcs::TRect{Max, Max, Max, Max}));
  DrawSearchRect(W);
  // Far off the image: nothing of it is drawn, the screenshot shows unmarked.
  EXPECT_TRUE(SameImage(Shown(W), W->Screenshot().Image()));
  // The lowest 32-bit number is written as -Max - 1 because 2147483648 itself does not fit the
  // type.
  SetSearchRect(W, {0, 0, -Max - 1, -Max - 1});
  DrawSearchRect(W);
  // The second marker is now the leftmost, so the left edge is its centre. It is read back from
  // the widget, and a width below 0 would betray an overflow.
  EXPECT_EQ(W->SearchRectField().Left, W->XSlider2->x() + 3);
  EXPECT_GE(W->SearchRectField().Right, 0);
}

TEST_F(RulersTest, TypingIntoTheToolRedrawsAtOnce) {
  TfmChild* W = Open(PlainPicture(640, 480));
  platform::TSpinEdit* X = fmSearchRect->seX;
  // Selecting the text first makes the typed digits replace it instead of adding to it. Each key
  // changes the text, so the window passes through 1 before it reaches 10.
  X->Edit()->selectAll();
  QTest::keyClicks(X->Edit(), QStringLiteral("10"));
  EXPECT_EQ(W->SearchRectField().Left, 10);
  EXPECT_EQ(CentreX(W->XSlider1), 10);
  // The outline now runs down column 10; column 0 is the screenshot again.
  EXPECT_EQ(Shown(W).pixel(10, 0), qRgb(0, 0, 0));
  EXPECT_EQ(Marked(W, QRect(0, 0, 1, 480)), 0);
  EXPECT_GT(Marked(W, QRect(10, 0, 1, 480)), 0);
}

TEST_F(RulersTest, HideRemovesEveryMarkAndShowDrawsTheRectangleAgain) {
  TfmChild* W = Open(PlainPicture(200, 100));
  platform::TBitmap Hit;
  Hit.SetImage(PlainPicture(200, 100));
  // With a clear brush the rectangle is only an outline. It stands for a mark that is not part of
  // the search rectangle, and Hide must remove it too.
  Hit.Canvas().Brush.Style = platform::TBrushStyle::Clear;
  Hit.Canvas().Pen.Color = funcs::clRed;
  Hit.Canvas().Rectangle(5, 5, 20, 20);
  DrawBitmapOnImage(W, Hit);
  QTest::mouseClick(fmSearchRect->SpeedButton3, Qt::LeftButton);
  EXPECT_TRUE(SameImage(Shown(W), W->Screenshot().Image()));
  // Hiding wipes the display but keeps the stored rectangle, so Show has something to draw.
  EXPECT_EQ(W->SearchRectField(), (funcs::TRect{0, 0, 200, 100}));
  QTest::mouseClick(fmSearchRect->SpeedButton2, Qt::LeftButton);
  EXPECT_GT(Marked(W, QRect(0, 0, 200, 100)), 0);
}

} // namespace
