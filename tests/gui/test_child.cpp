// The screenshot window: its controls, the two loads, the layout, closing, activation, key
// preview, and the operations the tools call.
#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "TSampleLabel.h"
#include "TfmSearchRect.h"
#include "TfmTextSearch.h"
#include "forms_fixture.h"
#include "spinedit.h"
#include "textfont.h"

using namespace formstest;

namespace {

// Drives screenshot windows through the main window's own actions and reads the results back from
// their controls and bitmaps. SetUp builds the program's windows first; a test then gets a window
// empty from NewChild, from a picture file through Open, or from the clipboard through
// FromClipboard. The search-rectangle tool is one window shared by the screenshot windows, so its
// numbers belong to whichever of them is active. Scroll ranges and layout settle in the event
// loop, which is why several tests run pending events before they measure.
class ChildTest : public FormsTest {
protected:
  // The base goes first: it redirects the home and settings folders and installs the dialog
  // answers, so they are in place when Start creates the windows.
  void SetUp() override {
    FormsTest::SetUp();
    Start();
  }

  // The picture must be on the clipboard before the action runs. Unlike Open, this runs no pending
  // events, so a caller that checks scroll ranges has to do so itself. The result is the active
  // window, which relies on the action activating the one it creates.
  TfmChild* FromClipboard(const QImage& Picture) {
    QApplication::clipboard()->setImage(Picture);
    fmMain->mmCopyCB->trigger();
    return fmMain->ActiveChild();
  }

  // Reads the spin boxes in the order X, Y, W, H, so that a whole 400 x 300 picture compares equal
  // to {0, 0, 400, 300}.
  static funcs::TRect ToolNumbers() {
    return {fmSearchRect->seX->Value(), fmSearchRect->seY->Value(), fmSearchRect->seW->Value(),
            fmSearchRect->seH->Value()};
  }
};

TEST_F(ChildTest, ControlsAreLaidOutAsDesigned) {
  TfmChild* W = fmMain->NewChild();
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->objectName(), "fmChild");
  EXPECT_EQ(W->windowTitle(), "Caption");
  EXPECT_EQ(Sub(W)->size(), QSize(182, 189));
  struct Row {
    QWidget* Control;
    const char* Name;
    QWidget* Parent;
    QRect Geometry;
  };
  QWidget* Content = W->sbBox->widget();
  // Positions are relative to each control's parent. Sizes that follow the window are computed
  // from W itself, since the frame takes part of the 182 x 189. YPanel covers columns 1 to 16 and
  // so shares column 16 with the left edge of sbBox.
  const Row Rows[] = {
      {W->SpeedButton1, "SpeedButton1", W, {2, 2, 13, 13}},
      {W->XPanel, "XPanel", W, {16, 0, W->width() - 16, 16}},
      {W->XSlider1, "XSlider1", W->XPanel, {0, 1, 6, 13}},
      {W->XSlider2, "XSlider2", W->XPanel, {104, 1, 6, 13}},
      {W->YPanel, "YPanel", W, {1, 16, 16, W->height() - 16}},
      {W->YSlider1, "YSlider1", W->YPanel, {1, 1, 14, 6}},
      {W->YSlider2, "YSlider2", W->YPanel, {1, 97, 14, 6}},
      {W->sbBox, "sbBox", W, {16, 16, W->width() - 16, W->height() - 16}},
      {W->Image, "Image", Content, {0, 0, 105, 105}},
  };
  for (const Row& R : Rows) {
    // Stops at a missing control, which the next checks would dereference.
    ASSERT_NE(R.Control, nullptr) << R.Name;
    EXPECT_EQ(R.Control->objectName(), R.Name);
    EXPECT_EQ(R.Control->parentWidget(), R.Parent) << R.Name;
    EXPECT_EQ(R.Control->geometry(), R.Geometry) << R.Name;
  }
  EXPECT_EQ(W->sbBox->frameShape(), QFrame::NoFrame);
  EXPECT_TRUE(W->SpeedButton1->autoRaise());
}

TEST_F(ChildTest, MarkerAndButtonPicturesAreBlackOnTransparent) {
  TfmChild* W = fmMain->NewChild();
  const QImage X = W->XSlider1->pixmap().toImage();
  const QImage Y = W->YSlider1->pixmap().toImage();
  EXPECT_EQ(X.size(), QSize(6, 13));
  // An even height has two middle rows, 2 and 3 of 0 to 5; the tip is looked for in row 2. The
  // down-pointing marker likewise uses column 2 of 6.
  EXPECT_EQ(Y.size(), QSize(14, 6));
  // Pointing down: the tip is the lowest row's middle; its corners are clear.
  EXPECT_EQ(X.pixel(2, 12), qRgb(0, 0, 0));
  EXPECT_EQ(qAlpha(X.pixel(0, 12)), 0);
  // Pointing right.
  EXPECT_EQ(Y.pixel(13, 2), qRgb(0, 0, 0));
  EXPECT_EQ(qAlpha(Y.pixel(13, 0)), 0);
  const QImage Button = W->SpeedButton1->icon().pixmap(8, 8).toImage();
  // QIcon may hand out a pixmap smaller than asked for, and the pixels read below would then lie
  // outside it.
  ASSERT_EQ(Button.size(), QSize(8, 8));
  // qRgb gives alpha 255, so equality demands opaque black; a transparent black pixel fails.
  EXPECT_EQ(Button.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(Button.pixel(7, 4), qRgb(0, 0, 0));
  EXPECT_EQ(qAlpha(Button.pixel(3, 3)), 0);
}

TEST_F(ChildTest, SampleLabelStartsHiddenInTheSearchFont) {
  TfmChild* W = fmMain->NewChild();
  TSampleLabel* L = W->lbSample;
  EXPECT_EQ(L->objectName(), "lbSample");
  EXPECT_EQ(L->parentWidget(), W->sbBox->widget());
  // isHidden asks for the label's own state; a test of isVisible would also pass when merely a
  // parent is not shown.
  EXPECT_TRUE(L->isHidden());
  EXPECT_EQ(L->text(), "Test");
  EXPECT_EQ(L->pos(), QPoint(0, 0));
  EXPECT_EQ(L->SampleFont().Name, "Tahoma");
  EXPECT_EQ(L->SampleFont().Size, 8);
  EXPECT_EQ(L->SampleFont().Color, funcs::clBlack);
  EXPECT_EQ(L->SampleFont().Style, 0);
  // The expected size comes from the same font conversion, so the test holds even where Tahoma is
  // not installed and Qt substitutes another face. The label has no margin around its text.
  const QFontMetrics M(platform::MakeQFont(L->SampleFont()));
  EXPECT_EQ(L->size(), QSize(M.horizontalAdvance("Test"), M.ascent() + M.descent()));
  EXPECT_FALSE(L->autoFillBackground());
}

TEST_F(ChildTest, ALoadedFileShowsTheWholePictureWithTheSearchRectangleDrawn) {
  const QImage Picture = PlainPicture(400, 300);
  TfmChild* W = Open(Picture);
  ASSERT_NE(W, nullptr);
  // The frame follows the picture: 400 + 12 wide and 300 + 33 high.
  EXPECT_EQ(Sub(W)->size(), QSize(412, 333));
  EXPECT_EQ(W->Image->size(), QSize(400, 300));
  // The stored screenshot and the working copy both keep the plain pixels; the marks go into the
  // shown picture alone.
  EXPECT_TRUE(SameImage(W->Screenshot().Image(), Picture));
  EXPECT_TRUE(SameImage(W->Work().Image(), Picture));
  EXPECT_EQ(W->Pattern().Width(), 0);
  EXPECT_EQ(W->Pattern().Height(), 0);
  // The rulers and the box fill the client area.
  EXPECT_EQ(W->XPanel->width(), W->width() - 16);
  EXPECT_EQ(W->YPanel->height(), W->height() - 16);
  EXPECT_EQ(W->sbBox->size(), QSize(W->XPanel->width(), W->YPanel->height()));
  EXPECT_EQ(ToolNumbers(), (funcs::TRect{0, 0, 400, 300}));
  EXPECT_EQ(W->SearchRectField(), (funcs::TRect{0, 0, 400, 300}));
  // The hatch and the dotted outline cover the picture.
  EXPECT_FALSE(SameImage(Shown(W), Picture));
  // The picture is plain grey, so black in the corner can come only from a mark.
  EXPECT_EQ(Shown(W).pixel(0, 0), qRgb(0, 0, 0));
}

TEST_F(ChildTest, AClipboardLoadKeepsTheDefaultSizeAndScrolls) {
  const QImage Picture = PlainPicture(500, 400);
  TfmChild* W = FromClipboard(Picture);
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->windowTitle(), "ScreenShot 1");
  // The frame stays at the size of an empty window although the picture is 500 x 400, which is
  // what makes the scroll bars necessary.
  EXPECT_EQ(Sub(W)->size(), QSize(182, 189));
  EXPECT_TRUE(SameImage(W->Screenshot().Image(), Picture));
  EXPECT_TRUE(W->Pattern().Empty());
  EXPECT_EQ(ToolNumbers(), (funcs::TRect{0, 0, 500, 400}));
  // The scroll ranges are read after the pending layout events have run.
  QApplication::processEvents();
  EXPECT_GT(W->sbBox->horizontalScrollBar()->maximum(), 0);
  EXPECT_GT(W->sbBox->verticalScrollBar()->maximum(), 0);
}

TEST_F(ChildTest, ClipboardWithoutABitmapLeavesAnEmptyWindow) {
  // Text rather than an empty clipboard: there is content, but no bitmap in it. The window is
  // still created, and keeps its initial caption.
  QApplication::clipboard()->setText(QStringLiteral("text"));
  fmMain->mmCopyCB->trigger();
  TfmChild* W = fmMain->ActiveChild();
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(Messages, QStringList{"There are no bitmaps in clipboard."});
  EXPECT_EQ(W->windowTitle(), "Caption");
  EXPECT_TRUE(W->Screenshot().Empty());
  EXPECT_EQ(Sub(W)->size(), QSize(182, 189));
}

TEST_F(ChildTest, NewWindowsCascade) {
  TfmChild* A = fmMain->NewChild();
  TfmChild* B = fmMain->NewChild();
  EXPECT_EQ(Sub(A)->pos(), QPoint(0, 0));
  // Without this check two windows both at (0, 0) would satisfy the equality below.
  EXPECT_GT(Sub(B)->x(), 0);
  EXPECT_EQ(Sub(B)->x(), Sub(B)->y());
}

TEST_F(ChildTest, ResizingLaysOutTheRulersAndTheBox) {
  TfmChild* W = Open(PlainPicture(100, 100));
  // This sizes the frame; W gets what the title bar and borders leave, so the expected values use
  // W's own width and height.
  Sub(W)->resize(300, 250);
  QApplication::processEvents();
  EXPECT_EQ(W->XPanel->geometry(), QRect(16, 0, W->width() - 16, 16));
  EXPECT_EQ(W->YPanel->geometry(), QRect(1, 16, 16, W->height() - 16));
  EXPECT_EQ(W->sbBox->geometry(), QRect(16, 16, W->width() - 16, W->height() - 16));
}

TEST_F(ChildTest, ClosingReleasesTheBitmapsAndDestroysTheWindow) {
  TfmChild* W = Open(PlainPicture(50, 50));
  // W dangles once the window is destroyed; the guarded pointers turn null instead and can be
  // tested.
  QPointer<TfmChild> Guard(W);
  QPointer<QMdiSubWindow> Frame(Sub(W));
  Frame->close();
  // Deletion put off with deleteLater waits for the event loop. This delivers those events at
  // once, so the pointers can be checked right after.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Guard.isNull());
  EXPECT_TRUE(Frame.isNull());
  EXPECT_EQ(fmMain->ChildCount(), 0);
  EXPECT_EQ(fmMain->ActiveChild(), nullptr);
}

TEST_F(ChildTest, ActivationReportsTheActiveWindowsRectangle) {
  TfmChild* A = Open(PlainPicture(300, 200));
  TfmChild* B = Open(PlainPicture(120, 90));
  EXPECT_EQ(ToolNumbers(), (funcs::TRect{0, 0, 120, 90}));
  // No events are run before the checks, so the tool's numbers have to change within the
  // activation call itself.
  fmMain->MdiArea->setActiveSubWindow(Sub(A));
  EXPECT_EQ(fmMain->ActiveChild(), A);
  EXPECT_EQ(ToolNumbers(), (funcs::TRect{0, 0, 300, 200}));
  fmMain->MdiArea->setActiveSubWindow(Sub(B));
  EXPECT_EQ(ToolNumbers(), (funcs::TRect{0, 0, 120, 90}));
}

TEST_F(ChildTest, ANewWindowIsActivatedBeforeItIsLoaded) {
  Open(PlainPicture(300, 200));
  EXPECT_EQ(ToolNumbers(), (funcs::TRect{0, 0, 300, 200}));
  TfmChild* Empty = fmMain->NewChild();
  EXPECT_EQ(fmMain->ActiveChild(), Empty);
  // An empty window reports a zero rectangle; 300 x 200 here would mean that the tool still showed
  // the previous window's.
  EXPECT_EQ(ToolNumbers(), (funcs::TRect{0, 0, 0, 0}));
}

TEST_F(ChildTest, KeyPressesReachTheWindowFirstAndStillTheFocusedControl) {
  TfmChild* W = Open(PlainPicture(600, 400));
  // Makes the box much smaller than the 600 x 400 picture, so that the Right key has something to
  // scroll.
  Sub(W)->resize(200, 200);
  W->lbSample->show();
  // The counter of previews: one Right makes 20 into 21, while a key handled twice would give 22.
  fmTextSearch->seX->SetValue(20);
  W->sbBox->setFocus();
  QApplication::processEvents();
  QScrollBar* Bar = W->sbBox->horizontalScrollBar();
  ASSERT_GT(Bar->maximum(), 0);
  const int Before = Bar->value();
  QTest::keyClick(W->sbBox, Qt::Key_Right);
  // Seen once by the window, then scrolled by the box as usual.
  EXPECT_EQ(fmTextSearch->seX->Value(), 21);
  EXPECT_GT(Bar->value(), Before);
  // A key the receiver ignores travels up to the window: still previewed only once.
  QTest::keyClick(W->Image, Qt::Key_Left);
  // One Left takes 21 back to 20; a second preview on the way up through the parents would give
  // 19.
  EXPECT_EQ(fmTextSearch->seX->Value(), 20);
}

TEST_F(ChildTest, CopyScreenshotResizesTheTargetAndDrawBitmapOnImageKeepsTheSize) {
  const QImage Picture = PlainPicture(80, 60, 0xFF336699);
  TfmChild* W = Open(Picture);
  platform::TBitmap Copy;
  // Too narrow and too high for the 80 x 60 picture, so drawing into the target without resizing
  // it would fail the comparison.
  Copy.SetSize(10, 300);
  CopyScreenshot(W, Copy);
  EXPECT_TRUE(SameImage(Copy.Image(), Picture));

  // The marks must go first, since the shown picture otherwise differs from the file's.
  HideMarks(W);
  EXPECT_TRUE(SameImage(Shown(W), Picture));
  platform::TBitmap Small;
  Small.SetImage(PlainPicture(20, 10, 0xFF00FF00));
  DrawBitmapOnImage(W, Small);
  EXPECT_EQ(Shown(W).size(), QSize(80, 60));
  // The last pixel of the 20 x 10 bitmap drawn at the top left; (40, 30) below lies outside it and
  // keeps the old colour.
  EXPECT_EQ(Shown(W).pixel(19, 9), qRgb(0, 255, 0));
  EXPECT_EQ(Shown(W).pixel(40, 30), qRgb(0x33, 0x66, 0x99));
}

} // namespace
