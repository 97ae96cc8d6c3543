// Pointer and keyboard on a screenshot window: the pattern drag, colour picking, moving the
// sample label, and what activation hands to the tools.
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <climits>

#include "TSampleLabel.h"
#include "TfmImageSearch.h"
#include "TfmTextSearch.h"
#include "colorselector.h"
#include "spinedit.h"
#include "tools_fixture.h"

namespace {

// qRgb gives an opaque value (alpha 255), so it compares equal to what QImage::pixel returns for a
// fully blue, opaque pixel.
constexpr QRgb Blue = qRgb(0, 0, 255);

// Most tests call the window's handlers directly with picture coordinates. Those that use QTest
// send real events instead, which also checks that the events reach the handlers.
class PointerTest : public ToolsTest {
protected:
  // The order is fixed: the press records the start, the move draws the outline and the release
  // cuts the pattern. The release passes NoButton as the held buttons because the button is
  // already up. When From equals To this is a plain click.
  void Drag(TfmChild* W, QPoint From, QPoint To) {
    W->ImageMouseDown(Qt::LeftButton, Qt::LeftButton, From.x(), From.y());
    W->ImageMouseMove(Qt::LeftButton, To.x(), To.y());
    W->ImageMouseUp(Qt::LeftButton, Qt::NoButton, To.x(), To.y());
  }
  static QSize ToolClient() { return fmImageSearch->size(); }
};

// The cases start at the top left, bottom right and top right corners of the same area. Each must
// come out as x 10 to 50 and y 10 to 30 with the far edges left out, which makes the copy 50 - 10
// = 40 wide and 30 - 10 = 20 high.
TEST_F(PointerTest, DragCutsThePatternInEitherDirection) {
  const struct {
    QPoint From, To;
  } Cases[] = {{{10, 10}, {50, 30}}, {{50, 30}, {10, 10}}, {{50, 10}, {10, 30}}};
  for (const auto& C : Cases) {
    TfmChild* W = OpenPicture(TestPicture(120, 80));
    Drag(W, C.From, C.To);
    EXPECT_EQ(W->Pattern().Image(), W->Screenshot().Image().copy(10, 10, 40, 20))
        << C.From.x() << "," << C.From.y();
    // A 40 by 20 pattern is too small to grow the tool, so it keeps the same size it has after a
    // click empties the pattern.
    EXPECT_EQ(ToolClient(), QSize(225, 203));
    EXPECT_EQ(fmImageSearch->Image->size(), QSize(40, 20));
    // The release wipes the drag rectangle.
    EXPECT_EQ(Shown(W), W->Screenshot().Image());
  }
}

TEST_F(PointerTest, DragDrawsABlueOutlineWhileTheButtonIsHeld) {
  TfmChild* W = OpenPicture(TestPicture(120, 80));
  W->ImageMouseDown(Qt::LeftButton, Qt::LeftButton, 50, 30);
  W->ImageMouseMove(Qt::LeftButton, 10, 10);
  EXPECT_EQ(Shown(W).pixel(10, 10), Blue);
  // The far edges are exclusive: a drag between (50, 30) and (10, 10) has its last outlined column
  // at 49 and its last row at 29.
  EXPECT_EQ(Shown(W).pixel(49, 29), Blue);
  // The centre of the rectangle keeps its picture pixel, so the outline is not filled.
  EXPECT_EQ(Shown(W).pixel(30, 20), W->Screenshot().Image().pixel(30, 20));
  // A later move leaves only the new outline.
  W->ImageMouseMove(Qt::LeftButton, 70, 60);
  EXPECT_EQ(Shown(W).pixel(10, 10), W->Screenshot().Image().pixel(10, 10));
  // The drag still starts at (50, 30), so moving to (70, 60) puts the bottom right outline pixel
  // at (69, 59).
  EXPECT_EQ(Shown(W).pixel(69, 59), Blue);
}

TEST_F(PointerTest, LargeDragGrowsTheToolAndClickResetsIt) {
  TfmChild* W = OpenPicture(TestPicture(320, 220));
  Drag(W, {5, 5}, {305, 205});
  // For this 300 by 200 pattern the tool is 14 wider and 50 higher than the image it holds.
  EXPECT_EQ(ToolClient(), QSize(314, 250));
  EXPECT_EQ(fmImageSearch->Image->size(), QSize(300, 200));
  // A press and release at one point cut an empty pattern, which replaces the large one and lets
  // the tool shrink again.
  Drag(W, {40, 40}, {40, 40});
  EXPECT_EQ(W->Pattern().Width(), 0);
  EXPECT_EQ(W->Pattern().Height(), 0);
  EXPECT_EQ(ToolClient(), QSize(225, 203));
  EXPECT_EQ(fmImageSearch->Image->size(), QSize(0, 0));
}

TEST_F(PointerTest, DragBeyondThePictureFillsTheOutsideBlack) {
  TfmChild* W = OpenPicture(TestPicture(60, 40));
  Drag(W, {50, 30}, {70, 45});
  // The size must hold before the pixel checks below, since QImage::pixel needs coordinates inside
  // the image.
  ASSERT_EQ(W->Pattern().Image().size(), QSize(20, 15));
  EXPECT_EQ(W->Pattern().Image().pixel(0, 0), W->Screenshot().Image().pixel(50, 30));
  // Only columns 50 to 59 and rows 30 to 39 exist in the 60 by 40 picture. Pattern pixel (15, 5)
  // comes from (65, 35), past the right edge, and (5, 12) comes from (55, 42), below the bottom.
  EXPECT_EQ(W->Pattern().Image().pixel(15, 5), qRgb(0, 0, 0));
  EXPECT_EQ(W->Pattern().Image().pixel(5, 12), qRgb(0, 0, 0));
}

TEST_F(PointerTest, ImageToolPickFollowsThePointerAndTheReleaseOnlyPicks) {
  TfmChild* W = OpenPicture(TestPicture(120, 80));
  Drag(W, {10, 10}, {50, 30});
  const QImage Pattern = W->Pattern().Image();
  platform::TColorSelector* S = fmImageSearch->csColor;
  fmImageSearch->csColorClick();
  // A Tag of 1 marks pick mode: the click on the selector sets it and the end of the pick puts it
  // back to 0. While it is 1, moves without a button only preview colours.
  ASSERT_EQ(S->Tag, 1);

  W->ImageMouseMove(Qt::NoButton, 3, 4);
  EXPECT_EQ(S->Color(), ToTColor(Shown(W).pixel(3, 4)));
  EXPECT_EQ(S->Tag, 1);
  // Off the picture the last colour stays.
  W->ImageMouseMove(Qt::NoButton, -5, 200);
  EXPECT_EQ(S->Color(), ToTColor(Shown(W).pixel(3, 4)));

  // Here the press does not end the pick, unlike with the text tool. It starts an outline from
  // (60, 40) to (90, 70), whose left edge is column 60, and the release at (60, 55) takes the
  // colour from that edge.
  W->ImageMouseDown(Qt::LeftButton, Qt::LeftButton, 60, 40);
  W->ImageMouseMove(Qt::LeftButton, 90, 70);
  W->ImageMouseUp(Qt::LeftButton, Qt::NoButton, 60, 55);
  EXPECT_EQ(S->Tag, 0);
  // The release point lies on the blue outline's left edge: colours come from what is shown.
  EXPECT_EQ(S->Color(), funcs::clBlue);
  // The release ended the pick instead of the drag, so no new pattern was cut and the outline was
  // not wiped.
  EXPECT_EQ(W->Pattern().Image(), Pattern);
  EXPECT_EQ(Shown(W).pixel(60, 40), Blue);

  // Pick mode is over: moves change nothing.
  W->ImageMouseMove(Qt::NoButton, 3, 4);
  EXPECT_EQ(S->Color(), funcs::clBlue);
}

TEST_F(PointerTest, TextToolPickIsFixedByAPressAndRefreshesTheSample) {
  TfmChild* W = OpenPicture(TestPicture(120, 80));
  Drag(W, {10, 10}, {50, 30});
  platform::TColorSelector* S = fmTextSearch->csColor;
  fmTextSearch->csColorClick();
  W->ImageMouseMove(Qt::NoButton, 20, 25);
  EXPECT_EQ(S->Color(), ToTColor(Shown(W).pixel(20, 25)));
  // A preview changes the selector alone; the sample label keeps its black font until a press
  // fixes the colour.
  EXPECT_EQ(W->lbSample->SampleFont().Color, funcs::clBlack);

  // The right button ends the pick as well, and it does so on the press. Its release cuts nothing,
  // so the 40 pixel wide pattern survives.
  W->ImageMouseDown(Qt::RightButton, Qt::RightButton, 30, 35);
  EXPECT_EQ(S->Tag, 0);
  const funcs::TColor Picked = ToTColor(Shown(W).pixel(30, 35));
  EXPECT_EQ(S->Color(), Picked);
  EXPECT_EQ(W->lbSample->SampleFont().Color, Picked);
  W->ImageMouseUp(Qt::RightButton, Qt::NoButton, 30, 35);
  EXPECT_EQ(W->Pattern().Width(), 40);

  // A left click that ends a pick also records the drag start: the pattern goes.
  fmTextSearch->csColorClick();
  W->ImageMouseDown(Qt::LeftButton, Qt::LeftButton, 7, 8);
  // Releasing at the press point makes an empty drag, which is why the pattern width drops to 0.
  W->ImageMouseUp(Qt::LeftButton, Qt::NoButton, 7, 8);
  EXPECT_EQ(S->Color(), ToTColor(W->Screenshot().Image().pixel(7, 8)));
  EXPECT_EQ(W->Pattern().Width(), 0);
  EXPECT_EQ(W->DragStart(), QPoint(7, 8));
}

TEST_F(PointerTest, RightButtonPutsTheShownLabelsCentreUnderThePointer) {
  TfmChild* W = OpenPicture(TestPicture(200, 150));
  // The label has to be shown first, because a hidden one ignores the right button.
  fmTextSearch->cbShow->setChecked(true);
  TSampleLabel* L = W->lbSample;
  ASSERT_FALSE(L->isHidden());
  W->ImageMouseMove(Qt::RightButton, 100, 60);
  // The expected position halves the size with integer division, so an odd width puts the extra
  // pixel right of the pointer. The tool's X and Y must follow the label.
  EXPECT_EQ(L->x(), 100 - L->width() / 2);
  EXPECT_EQ(L->y(), 60 - L->height() / 2);
  EXPECT_EQ(fmTextSearch->seX->Value(), L->x());
  EXPECT_EQ(fmTextSearch->seY->Value(), L->y());

  // On the label itself the position is relative to it.
  const QPoint Before = L->pos();
  // The pointer is 10 pixels right of the label's centre and 4 above it, so centring the label
  // under it again shifts the label by (10, -4).
  W->lbSampleMouseMove(Qt::RightButton, L->width() / 2 + 10, L->height() / 2 - 4);
  EXPECT_EQ(L->pos(), Before + QPoint(10, -4));
  EXPECT_EQ(fmTextSearch->seX->Value(), L->x());
  EXPECT_EQ(fmTextSearch->seY->Value(), L->y());
  W->lbSampleMouseMove(Qt::LeftButton, 0, 0);
  EXPECT_EQ(L->pos(), Before + QPoint(10, -4));
}

TEST_F(PointerTest, ArrowKeysMoveTheShownLabelByOnePixel) {
  TfmChild* W = OpenPicture(TestPicture(200, 150));
  fmTextSearch->seX->SetValue(20);
  fmTextSearch->seY->SetValue(30);
  fmTextSearch->cbShow->setChecked(true);
  // Each row continues from the position the row before left, starting at (20, 30). Shift and
  // Control do not change the step of one pixel, and a key that is not an arrow moves nothing.
  const struct {
    int Key;
    Qt::KeyboardModifiers Mods;
    QPoint Pos;
  } Steps[] = {
      {Qt::Key_Right, Qt::NoModifier, {21, 30}},     {Qt::Key_Down, Qt::ShiftModifier, {21, 31}},
      {Qt::Key_Left, Qt::ControlModifier, {20, 31}}, {Qt::Key_Up, Qt::NoModifier, {20, 30}},
      {Qt::Key_Up, Qt::NoModifier, {20, 29}},        {Qt::Key_A, Qt::NoModifier, {20, 29}},
  };
  for (const auto& S : Steps) {
    W->FormKeyDown(S.Key, S.Mods);
    EXPECT_EQ(W->lbSample->pos(), S.Pos) << S.Key;
    EXPECT_EQ(QPoint(fmTextSearch->seX->Value(), fmTextSearch->seY->Value()), S.Pos);
  }
}

// One step past INT_MAX or INT_MIN would overflow a signed int, which is undefined behaviour in
// C++, so the number has to stay at its limit.
TEST_F(PointerTest, ArrowKeysStopAtTheLimitsOfANumber) {
  TfmChild* W = OpenPicture(TestPicture(200, 150));
  fmTextSearch->cbShow->setChecked(true);
  const struct {
    const char* Text;
    int Key;
    int Expected;
  } Cases[] = {{"2147483647", Qt::Key_Right, INT_MAX},
               {"-2147483648", Qt::Key_Left, INT_MIN},
               {"2147483647", Qt::Key_Down, INT_MAX},
               {"-2147483648", Qt::Key_Up, INT_MIN}};
  for (const auto& C : Cases) {
    // Left and right change X, up and down change Y, so each case fills and reads the edit that
    // belongs to its key.
    const bool Horizontal = C.Key == Qt::Key_Left || C.Key == Qt::Key_Right;
    platform::TSpinEdit* Edit = Horizontal ? fmTextSearch->seX : fmTextSearch->seY;
    Edit->SetText(C.Text);
    W->FormKeyDown(C.Key, Qt::NoModifier);
    EXPECT_EQ(Edit->Value(), C.Expected) << C.Text << " " << C.Key;
  }
}

TEST_F(PointerTest, ArrowKeysReachTheWindowBeforeItsControls) {
  TfmChild* W = OpenPicture(TestPicture(200, 150));
  fmTextSearch->cbShow->setChecked(true);
  // The key goes to the image widget, not to FormKeyDown, so the label moves only if the window
  // gets the key from its child.
  QTest::keyClick(W->Image, Qt::Key_Right);
  QTest::keyClick(W->Image, Qt::Key_Down);
  EXPECT_EQ(W->lbSample->pos(), QPoint(1, 1));
}

TEST_F(PointerTest, ArrowKeysNudgeTheSampleWithoutScrollingTheView) {
  // A clipboard screenshot keeps the small default window, so the view has scroll bars.
  QApplication::clipboard()->setImage(TestPicture(600, 500));
  TfmChild* W = fmMain->NewChild();
  W->LoadFromClipboard(1);
  fmTextSearch->cbShow->setChecked(true);
  // The click leaves the focus where a user's click would, and the keys then go to whichever
  // widget holds it. That widget could be the scroll area, which by default scrolls on arrow keys.
  QTest::mouseClick(W->Image, Qt::LeftButton, {}, QPoint(5, 5));
  QWidget* Focused = QApplication::focusWidget();
  ASSERT_TRUE(Focused);
  QTest::keyClick(Focused, Qt::Key_Right);
  QTest::keyClick(Focused, Qt::Key_Down);
  EXPECT_EQ(W->lbSample->pos(), QPoint(1, 1));
  // The label lies in image coordinates: a scrolled view would move it under the pointer and
  // away from the rulers.
  EXPECT_EQ(W->sbBox->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(W->sbBox->verticalScrollBar()->value(), 0);
}

TEST_F(PointerTest, RightButtonDragOnTheLabelItselfMovesIt) {
  TfmChild* W = OpenPicture(TestPicture(200, 150));
  fmTextSearch->seX->SetValue(50);
  fmTextSearch->seY->SetValue(40);
  fmTextSearch->cbShow->setChecked(true);
  TSampleLabel* L = W->lbSample;
  const QPoint Centre(L->width() / 2, L->height() / 2);
  QTest::mousePress(L, Qt::RightButton, {}, Centre);
  // The offsets are relative to the label. Moving (7, 3) away from its centre takes it from (50,
  // 40) to (57, 43), and the release at the same offset adds no further move.
  QTest::mouseMove(L, Centre + QPoint(7, 3));
  QTest::mouseRelease(L, Qt::RightButton, {}, Centre + QPoint(7, 3));
  EXPECT_EQ(L->pos(), QPoint(57, 43));
  EXPECT_EQ(fmTextSearch->seX->Value(), 57);
  EXPECT_EQ(fmTextSearch->seY->Value(), 43);
}

TEST_F(PointerTest, HiddenLabelIgnoresArrowsAndTheRightButton) {
  TfmChild* W = OpenPicture(TestPicture(200, 150));
  // The test means something only while the label is hidden, so this is asserted first. An arrow
  // key, a right button move on the image and one on the label must then leave both label and tool
  // at 0.
  ASSERT_TRUE(W->lbSample->isHidden());
  W->FormKeyDown(Qt::Key_Right, Qt::NoModifier);
  W->ImageMouseMove(Qt::RightButton, 100, 60);
  W->lbSampleMouseMove(Qt::RightButton, 30, 30);
  EXPECT_EQ(W->lbSample->pos(), QPoint(0, 0));
  EXPECT_EQ(fmTextSearch->seX->Value(), 0);
  EXPECT_EQ(fmTextSearch->seY->Value(), 0);
}

TEST_F(PointerTest, ActivationLoadsANewLabelsDefaultsIntoTheTool) {
  TfmChild* W = OpenPicture(TestPicture(100, 80));
  (void)W;
  // The values come from the new window's own label, which activation copies into the tool.
  EXPECT_EQ(fmTextSearch->etText->text(), "Test");
  EXPECT_EQ(fmTextSearch->seSize->Value(), 8);
  EXPECT_EQ(fmTextSearch->StyleFlags, 0);
  EXPECT_EQ(fmTextSearch->csColor->Color(), funcs::clBlack);
  EXPECT_FALSE(fmTextSearch->cbShow->isChecked());
  EXPECT_EQ(fmTextSearch->FontSettingsString(), "Tahoma;8;0,0,0;");
}

TEST_F(PointerTest, ActivationWithADifferentSizeOrStyleKeepsTheToolsText) {
  // Each case differs from a new label's size 8 and plain style in just one setting, so either
  // difference alone must be enough to keep the text.
  const struct {
    const char* Name;
    int Size;
    bool Bold;
  } Cases[] = {{"size", 12, false}, {"style", 8, true}};
  for (const auto& C : Cases) {
    Start();
    fmTextSearch->seSize->SetValue(C.Size);
    fmTextSearch->cbBold->setChecked(C.Bold);
    fmTextSearch->etText->setText("Mine");
    TfmChild* W = OpenPicture(TestPicture(100, 80));
    // Data flows both ways here: the tool's text goes to the label, while the label's size and
    // style replace those of the tool.
    EXPECT_EQ(fmTextSearch->etText->text(), "Mine") << C.Name;
    EXPECT_EQ(W->lbSample->text(), "Mine") << C.Name;
    EXPECT_EQ(fmTextSearch->seSize->Value(), 8) << C.Name;
    EXPECT_EQ(fmTextSearch->StyleFlags, 0) << C.Name;
  }
}

TEST_F(PointerTest, ActivationWithADifferentShowSampleMovesTheLabelToTheTool) {
  fmTextSearch->seX->SetValue(30);
  fmTextSearch->seY->SetValue(20);
  // The box is checked before a window exists, so it disagrees with the new label, which starts
  // hidden. The box then follows the label, but the position goes from the tool to the label.
  fmTextSearch->cbShow->setChecked(true);
  TfmChild* W = OpenPicture(TestPicture(100, 80));
  EXPECT_FALSE(fmTextSearch->cbShow->isChecked());
  EXPECT_TRUE(W->lbSample->isHidden());
  EXPECT_EQ(W->lbSample->pos(), QPoint(30, 20));
  EXPECT_EQ(fmTextSearch->seX->Value(), 30);
  EXPECT_EQ(fmTextSearch->seY->Value(), 20);
}

TEST_F(PointerTest, SwitchingWindowsLoadsEachWindowsSampleAndPattern) {
  TfmChild* A = OpenPicture(TestPicture(100, 80));
  fmTextSearch->cbShow->setChecked(true);
  fmTextSearch->seX->SetValue(12);
  fmTextSearch->cbItalic->setChecked(true);
  Drag(A, {0, 0}, {30, 10});
  TfmChild* B = OpenPicture(TestPicture(100, 80));
  // The second window has no pattern yet, so its activation must empty the image that the first
  // window's drag put into the tool.
  EXPECT_EQ(fmImageSearch->Image->size(), QSize(0, 0));
  EXPECT_FALSE(fmTextSearch->cbItalic->isChecked());
  // The MDI area activates frames, not their contents, so the window's parent is needed.
  auto* Frame = qobject_cast<QMdiSubWindow*>(A->parentWidget());
  ASSERT_NE(Frame, nullptr);
  fmMain->MdiArea->setActiveSubWindow(Frame);
  // Pending activation events are handled before the active window and the tools are checked.
  QApplication::processEvents();
  ASSERT_EQ(fmMain->ActiveChild(), A);
  EXPECT_TRUE(fmTextSearch->cbItalic->isChecked());
  EXPECT_TRUE(fmTextSearch->cbShow->isChecked());
  EXPECT_EQ(fmTextSearch->seX->Value(), 12);
  EXPECT_EQ(fmImageSearch->Image->size(), QSize(30, 10));
  (void)B;
}

} // namespace
