// The workbench around the searches: the status bar, result texts, the zoomed view, the
// difference view, the magnifier, keys, the Window menu, saving, dropping and the font list.
#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include "TSampleLabel.h"
#include "TfmImageSearch.h"
#include "TfmMagnifier.h"
#include "TfmSearchRect.h"
#include "TfmShowText.h"
#include "TfmTextSearch.h"
#include "WorkbenchStatus.h"
#include "colorselector.h"
#include "fontcombobox.h"
#include "fontfamilies.h"
#include "spinedit.h"
#include "tools_fixture.h"

namespace {

// Exercises the main window and its tools from outside: mouse and wheel events go to the displayed
// image, menu items and keys are triggered, and the results are read from status labels, dialogs,
// child windows and pixels. Screen positions scale with the zoom while patterns, hits and the
// sample stay in picture coordinates, and OnScreen converts between the two for the drag tests. A
// TDialogReader has to be armed before the click that opens the text dialog. WorkbenchTest tests
// share the tool globals, while the plain tests call free functions or build their own widgets.
void SendMouse(QWidget* W, QEvent::Type Type, QPointF At, Qt::MouseButton Button,
               Qt::MouseButtons Held) {
  // Button is the one that caused the event and Held the set down after it, so a release names the
  // left button but no longer holds it.
  QMouseEvent E(Type, At, W->mapToGlobal(At), Button, Held, Qt::NoModifier);
  QApplication::sendEvent(W, &E);
}

// A left drag on the displayed image between two screen positions inside it.
void DragOnScreen(TImage* Image, QPointF From, QPointF To) {
  SendMouse(Image, QEvent::MouseButtonPress, From, Qt::LeftButton, Qt::LeftButton);
  SendMouse(Image, QEvent::MouseMove, To, Qt::NoButton, Qt::LeftButton);
  SendMouse(Image, QEvent::MouseButtonRelease, To, Qt::LeftButton, Qt::NoButton);
}

// The middle of a picture pixel on the screen at the window's zoom.
QPointF OnScreen(TImage* Image, QPoint Pixel) {
  const double S = Image->Zoom();
  // Half a zoomed pixel is added to reach the middle: at zoom 4 pixel (13, 7) starts at (52, 28)
  // and its middle is (54, 30). A point on the edge could fall to the neighbour.
  return Image->FromPicture(Pixel) + QPointF(S / 2, S / 2);
}

// Reads the text display dialog while it runs, then closes it.
struct TDialogReader {
  QString Text, Caption;
  // Works for one dialog, so it has to be armed again for each. The callback writes into this
  // object, which must outlive the dialog.
  void Arm() {
    QTimer::singleShot(0, fmShowText, [this] {
      Text = fmShowText->etText->text();
      Caption = fmShowText->windowTitle();
      fmShowText->reject();
    });
  }
};

class WorkbenchTest : public ToolsTest {
protected:
  static QString StatusText(const char* Name) {
    auto* L = fmMain->findChild<QLabel*>(QString::fromLatin1(Name));
    // A missing label gives a text that no check expects, so the test fails with the label's name
    // instead of reading through null.
    return L ? L->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(Name));
  }
};

// Colours are written as two hex digits a channel, so 0,10,171 becomes #000AAB. Hits are separated
// by semicolons, and an empty result counts as none, not one.
TEST(WorkbenchTexts, StatusAndHitTexts) {
  EXPECT_EQ(PointerText(10, 20), "x 10, y 20");
  EXPECT_EQ(PixelText(255, 128, 0), "RGB 255,128,0 #FF8000");
  EXPECT_EQ(PixelText(0, 10, 171), "RGB 0,10,171 #000AAB");
  EXPECT_EQ(PatternSizeText(40, 20), "Pattern 40 x 20");
  EXPECT_EQ(SearchRectSizeText("1,2,3,4"), "Rect 1,2,3,4");
  const struct {
    const char* Result;
    const char* Text;
  } Hits[] = {{"", "no hit"}, {"1,2,3,4", "1 hit"}, {"1,2,3,4;5,6,3,4;9,9,3,4", "3 hits"}};
  for (const auto& H : Hits)
    EXPECT_EQ(HitsText(HitCount(H.Result)), H.Text) << H.Result;
}

TEST_F(WorkbenchTest, StatusBarFollowsThePointerThePatternAndTheRectangle) {
  QImage Picture = TestPicture(120, 80);
  Picture.setPixel(7, 5, qRgb(255, 128, 0));
  TfmChild* W = OpenPicture(Picture);
  EXPECT_EQ(StatusText("lbRectSize"), "Rect 0,0,120,80");
  EXPECT_EQ(StatusText("lbPatternSize"), "Pattern 0 x 0");
  // 7.5, 5.5 lies in the middle of pixel 7, 5 at zoom 1; rounding instead of cutting off would
  // report 8, 6.
  SendMouse(W->Image, QEvent::MouseMove, QPointF(7.5, 5.5), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(StatusText("lbPosition"), "x 7, y 5");
  EXPECT_EQ(StatusText("lbPixel"), "RGB 255,128,0 #FF8000");
  // The end point is exclusive: from pixel 10 to 50 is 40 wide, and from 10 to 30 is 20 high.
  DragOnScreen(W->Image, {10.5, 10.5}, {50.5, 30.5});
  EXPECT_EQ(StatusText("lbPatternSize"), "Pattern 40 x 20");
  fmSearchRect->seX->SetValue(5);
  fmSearchRect->seW->SetValue(50);
  // Just the left edge and the width were edited, so the top 0 and the height 80 remain.
  EXPECT_EQ(StatusText("lbRectSize"), "Rect 5,0,50,80");
  for (const char* Name : {"lbPosition", "lbPixel", "lbPatternSize", "lbRectSize", "lbHits"}) {
    auto* L = fmMain->findChild<QLabel*>(QString::fromLatin1(Name));
    ASSERT_NE(L, nullptr) << Name;
    EXPECT_FALSE(L->accessibleName().isEmpty()) << Name;
  }
}

TEST_F(WorkbenchTest, FindCountsItsHitsAndHandsOverTheResultText) {
  // Three copies of one block on a plain picture.
  QImage Picture = formstest::PlainPicture(100, 60);
  QPainter P(&Picture);
  for (int X : {10, 40, 70})
    P.fillRect(X, 20, 6, 4, QColor(0, 200, 0));
  P.end();
  TfmChild* W = OpenPicture(Picture);
  W->ImageMouseDown(Qt::LeftButton, Qt::LeftButton, 10, 20);
  // From 10,20 to 16,24 cuts exactly the first 6 x 4 block. Being all green, it matches once at
  // each copy.
  W->ImageMouseUp(Qt::LeftButton, Qt::NoButton, 16, 24);
  fmImageSearch->SpeedButton1->click();
  EXPECT_EQ(StatusText("lbHits"), "3 hits");
  TDialogReader Reader;
  Reader.Arm();
  fmImageSearch->btGetResult->click();
  EXPECT_EQ(Reader.Text, "10,20,6,4;40,20,6,4;70,20,6,4");
  EXPECT_EQ(Reader.Caption, "Result text");

  fmImageSearch->cbFirst->setChecked(true);
  fmImageSearch->SpeedButton1->click();
  EXPECT_EQ(StatusText("lbHits"), "1 hit");
  fmTextSearch->etText->setText(QStringLiteral("Nowhere"));
  fmTextSearch->SpeedButton1->click();
  EXPECT_EQ(StatusText("lbHits"), "no hit");
  // The reader serves one dialog and was used up by the first result, so it is armed again here.
  Reader.Arm();
  fmTextSearch->btGetResult->click();
  EXPECT_EQ(Reader.Text, "");
}

TEST_F(WorkbenchTest, ADragCutsTheSamePatternAtEveryZoom) {
  const QImage Picture = TestPicture(120, 80);
  TfmChild* W = OpenPicture(Picture);
  // The part every drag below must cut: from pixel 12,9 up to but not including 42,26, which is 30
  // wide and 17 high.
  const QImage Expected = Picture.copy(12, 9, 30, 17);
  for (int Zoom : {1, 2, 4, 16}) {
    W->SetZoom(Zoom);
    ASSERT_EQ(W->Zoom(), Zoom);
    EXPECT_EQ(W->Image->size(), QSize(120 * Zoom, 80 * Zoom)) << Zoom;
    // The positions are worked out anew at each zoom, so the same two picture pixels are hit while
    // the screen distance grows with the zoom.
    DragOnScreen(W->Image, OnScreen(W->Image, {12, 9}), OnScreen(W->Image, {42, 26}));
    EXPECT_EQ(W->Pattern().Image(), Expected) << Zoom;
    EXPECT_EQ(W->DragStart(), QPoint(12, 9)) << Zoom;
  }
}

TEST_F(WorkbenchTest, ZoomedViewShowsBlocksOfWholePixelsAndPicksInPictureCoordinates) {
  QImage Picture = TestPicture(40, 30);
  TfmChild* W = OpenPicture(Picture);
  W->SetZoom(4);
  Picture = Shown(W); // the search rectangle's outline included
  // Converted to RGB32 so that its pixel values compare directly with those of the shown picture.
  const QImage Grab = W->Image->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The first pixel, an inner one and the last one of a 40 x 30 picture. In each the opposite
  // corners (0, 0) and (3, 3) of its 4 x 4 block must have the pixel's own colour, which blending
  // between pixels would spoil.
  for (QPoint Pixel : {QPoint(0, 0), QPoint(13, 7), QPoint(39, 29)})
    for (QPoint In : {QPoint(0, 0), QPoint(3, 3)})
      EXPECT_EQ(Grab.pixel(Pixel * 4 + In), Picture.pixel(Pixel)) << Pixel.x() << "," << Pixel.y();
  // The text tool's pick takes the picture pixel under the pointer.
  fmTextSearch->csColor->Tag = 1;
  // With the selector's Tag set to 1, a plain move with no button held is enough to take the
  // colour.
  SendMouse(W->Image, QEvent::MouseMove, OnScreen(W->Image, {13, 7}), Qt::NoButton, Qt::NoButton);
  // ToTColor is needed because QRgb keeps red in the high byte and TColor in the low one.
  EXPECT_EQ(fmTextSearch->csColor->Color(), ToTColor(Picture.pixel(13, 7)));
  // Sample moves by the right button land in picture coordinates.
  fmTextSearch->cbShow->setChecked(true);
  SendMouse(W->Image, QEvent::MouseMove, OnScreen(W->Image, {20, 15}), Qt::NoButton,
            Qt::RightButton);
  // The sample is centred on the pointer, so its left edge is half its width to the left of pixel
  // 20.
  EXPECT_EQ(W->lbSample->x(), 20 - W->lbSample->width() / 2);
  EXPECT_EQ(fmTextSearch->seX->Value(), W->lbSample->x());
}

TEST_F(WorkbenchTest, ZoomKeysAndWheelStayWithinOneToSixteen) {
  TfmChild* W = OpenPicture(TestPicture(40, 30));
  const struct {
    QAction* Item;
    int Expected;
  } Steps[] = {{fmMain->mmZoomIn, 2},    {fmMain->mmZoomIn, 4},  {fmMain->mmZoomIn, 8},
               {fmMain->mmZoomIn, 16},   {fmMain->mmZoomIn, 16}, {fmMain->mmZoomOut, 8},
               {fmMain->mmZoomReset, 1}, {fmMain->mmZoomOut, 1}};
  // The steps build on each other: the zoom doubles up to 16, stays there on a further step,
  // halves to 8, and after the reset to 1 does not go lower.
  for (const auto& S : Steps) {
    S.Item->trigger();
    EXPECT_EQ(W->Zoom(), S.Expected) << S.Item->objectName().toStdString();
  }
  // Zoom in has more than one key, so the list is searched instead of comparing a single shortcut.
  EXPECT_TRUE(fmMain->mmZoomIn->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Plus)));
  EXPECT_EQ(fmMain->mmZoomOut->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Minus));
  EXPECT_EQ(fmMain->mmZoomReset->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
  // An angle delta of 120 is one notch of a usual wheel, and with Ctrl held it must zoom by one
  // step.
  QWheelEvent In(QPointF(5, 5), W->Image->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                 Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(W->Image, &In);
  EXPECT_EQ(W->Zoom(), 2);
}

TEST_F(WorkbenchTest, DifferenceViewMarksTheSamplesInkThatTheScreenshotLacks) {
  // The sample drawn into the picture itself at 10,10: no difference there.
  TfmChild* W = OpenPicture(formstest::PlainPicture(120, 60, qRgb(255, 255, 255)));
  fmTextSearch->cbShow->setChecked(true);
  // Taken from a first window on a plain picture, because the second picture can be made only once
  // the sample's pixels are known.
  const QImage Ink = W->lbSample->Rendering();
  QImage Picture = formstest::PlainPicture(120, 60, qRgb(255, 255, 255));
  QPainter P(&Picture);
  P.drawImage(10, 10, Ink);
  P.end();
  W = OpenPicture(Picture);
  fmTextSearch->cbShow->setChecked(true);
  fmTextSearch->cbDifference->setChecked(true);
  // Counts the shown pixels that have the mark's colour; each comparison adds 0 or 1.
  const auto Marks = [&] {
    const QImage Shown = W->Image->ShownPicture();
    int N = 0;
    for (int Y = 0; Y < Shown.height(); ++Y)
      for (int X = 0; X < Shown.width(); ++X)
        N += Shown.pixel(X, Y) == TImage::DifferenceColor;
    return N;
  };
  int InkPixels = 0;
  for (int Y = 0; Y < Ink.height(); ++Y)
    for (int X = 0; X < Ink.width(); ++X)
      InkPixels += qAlpha(Ink.pixel(X, Y)) != 0;
  // Without any ink the zero counts below would prove nothing.
  ASSERT_GT(InkPixels, 0);
  for (int Y = 0; Y < Ink.height(); ++Y)
    for (int X = 0; X < Ink.width(); ++X)
      ASSERT_TRUE(qAlpha(Ink.pixel(X, Y)) == 0 || qAlpha(Ink.pixel(X, Y)) == 255);
  fmTextSearch->seX->SetValue(10);
  fmTextSearch->seY->SetValue(10);
  EXPECT_EQ(Marks(), 0);
  // One pixel off: the marks show where the ink misses.
  fmTextSearch->seX->SetValue(11);
  const int Off = Marks();
  EXPECT_GT(Off, 0);
  // A mark needs ink above it, so there cannot be more marks than ink pixels.
  EXPECT_LE(Off, InkPixels);
  // Marked pixels lie on the sample's ink and nowhere else.
  const QImage Shown = W->Image->ShownPicture();
  for (int Y = 0; Y < Shown.height(); ++Y)
    for (int X = 0; X < Shown.width(); ++X)
      if (Shown.pixel(X, Y) == TImage::DifferenceColor) {
        // The sample now sits at 11,10, so taking that away turns a picture position into one
        // within the ink.
        const QPoint In(X - 11, Y - 10);
        ASSERT_TRUE(Ink.valid(In));
        EXPECT_NE(qAlpha(Ink.pixel(In)), 0);
      }
  // Off, or with the sample hidden, the view is the screenshot again.
  fmTextSearch->cbDifference->setChecked(false);
  EXPECT_EQ(Marks(), 0);
  fmTextSearch->cbDifference->setChecked(true);
  fmTextSearch->cbShow->setChecked(false);
  // Difference is still checked here; with the sample hidden it must mark nothing.
  EXPECT_EQ(W->Image->ShownPicture(), W->Image->Picture.Image());
}

// The ink lies over pixels 1 to 3 of the four. Pixel 0 is outside it, 1 has another colour and is
// marked, 2 has the same colour, and 3 lies under a transparent ink pixel, so it keeps its 9,9,9.
TEST(WorkbenchDifference, MarksOnlyInkPixelsOfAnotherColour) {
  QImage Shot(4, 1, QImage::Format_RGB32);
  Shot.setPixel(0, 0, qRgb(0, 0, 0));
  Shot.setPixel(1, 0, qRgb(1, 0, 0));
  Shot.setPixel(2, 0, qRgb(0, 0, 0));
  Shot.setPixel(3, 0, qRgb(9, 9, 9));
  QImage Ink(3, 1, QImage::Format_ARGB32);
  Ink.fill(Qt::transparent);
  Ink.setPixel(0, 0, qRgba(0, 0, 0, 255)); // over (1,0): differs
  Ink.setPixel(1, 0, qRgba(0, 0, 0, 255)); // over (2,0): same
  const QImage R = MarkSampleDifference(Shot, Ink, QPoint(1, 0), 0xFFFF00FF);
  EXPECT_EQ(R.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(R.pixel(1, 0), 0xFFFF00FFu);
  EXPECT_EQ(R.pixel(2, 0), qRgb(0, 0, 0));
  EXPECT_EQ(R.pixel(3, 0), qRgb(9, 9, 9)); // no ink over it
}

TEST_F(WorkbenchTest, MagnifierShowsThePixelsAroundThePointer) {
  const QImage Picture = TestPicture(60, 40);
  TfmChild* W = OpenPicture(Picture);
  QAction* Show = fmMain->findChild<QAction*>(QStringLiteral("mmMagnifier"));
  ASSERT_NE(Show, nullptr);
  Show->trigger();
  ASSERT_TRUE(fmMagnifier->isVisible());
  EXPECT_EQ(fmMagnifier->seMagnification->minimum(), 4);
  EXPECT_EQ(fmMagnifier->seMagnification->maximum(), 16);
  // Each picture pixel becomes a cell of 8 x 8 screen pixels, the 8 used in the sums below.
  fmMagnifier->seMagnification->setValue(8);
  SendMouse(W->Image, QEvent::MouseMove, QPointF(30.5, 20.5), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(fmMagnifier->pbMagnified->Centre(), QPoint(30, 20));
  const QImage Grab = fmMagnifier->pbMagnified->grab().toImage();
  // The division comes first, then | 1 makes the count odd so that one cell is in the middle: a
  // width of 160 gives 20, and so 21 columns.
  const int Columns = fmMagnifier->pbMagnified->width() / 8 | 1;
  const int Rows = fmMagnifier->pbMagnified->height() / 8 | 1;
  // Inside the cells (off the grid lines) the picture's pixels.
  const QPoint Cell((Columns / 2 + 1) * 8 + 4, (Rows / 2) * 8 + 4);
  // The point is one column right of the middle cell, which shows pixel 30,20, so it must show
  // 31,20. The added 4 is half a cell, which keeps clear of the grid lines.
  EXPECT_EQ(Grab.pixel(Cell), Picture.pixel(31, 20));
}

TEST_F(WorkbenchTest, KeysReachTheDesignedItemsWithoutShortcutsOnThem) {
  const struct {
    const char* Name;
    QKeySequence Key;
    QAction* Item;
  } Keys[] = {{"scOpen", QKeySequence(Qt::CTRL | Qt::Key_O), fmMain->mmOpenFF},
              {"scPaste", QKeySequence(Qt::CTRL | Qt::Key_V), fmMain->mmCopyCB}};
  for (const auto& K : Keys) {
    auto* S = fmMain->findChild<QShortcut*>(QString::fromLatin1(K.Name));
    ASSERT_NE(S, nullptr) << K.Name;
    EXPECT_EQ(S->key(), K.Key) << K.Name;
    // The key belongs to the QShortcut alone. If the menu item had it too, Qt would find it
    // ambiguous and run neither as usual.
    EXPECT_TRUE(K.Item->shortcut().isEmpty()) << K.Name;
  }
  // The keys do what the items do.
  OpenAnswer = WriteBmp(QStringLiteral("keyed.bmp"), TestPicture(30, 20));
  // The signal is raised directly, so no window needs the focus; real key presses are covered by a
  // later test.
  fmMain->findChild<QShortcut*>(QStringLiteral("scOpen"))->activated();
  ASSERT_EQ(fmMain->ChildCount(), 1);
  EXPECT_EQ(fmMain->ActiveChild()->windowTitle(), *OpenAnswer);
  QApplication::clipboard()->setImage(TestPicture(20, 10));
  fmMain->findChild<QShortcut*>(QStringLiteral("scPaste"))->activated();
  ASSERT_EQ(fmMain->ChildCount(), 2);
  // Pasted pictures are numbered on their own: this is the second window but the first pasted one.
  EXPECT_EQ(fmMain->ActiveChild()->windowTitle(), "ScreenShot 1");
  EXPECT_EQ(fmMain->mmClose->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
  fmMain->mmClose->trigger();
  // The closed window is deleted later by a posted event; sending those events now makes the count
  // below reflect it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(fmMain->ChildCount(), 1);
}

TEST_F(WorkbenchTest, FindKeysFindInTheToolUsedLast) {
  QImage Picture = formstest::PlainPicture(60, 40);
  Picture.setPixel(5, 5, qRgb(0, 0, 255));
  TfmChild* W = OpenPicture(Picture);
  W->ImageMouseDown(Qt::LeftButton, Qt::LeftButton, 5, 5);
  // From 5,5 to 6,6 is a pattern of one pixel, the blue one, which occurs once in the picture.
  W->ImageMouseUp(Qt::LeftButton, Qt::NoButton, 6, 6);
  for (const char* Name : {"scFindF3", "scFindCtrlF"})
    ASSERT_NE(fmMain->findChild<QShortcut*>(QString::fromLatin1(Name)), nullptr) << Name;
  EXPECT_EQ(fmMain->findChild<QShortcut*>(QStringLiteral("scFindF3"))->key(),
            QKeySequence(Qt::Key_F3));
  // An application-wide shortcut also works while one of the tool windows is active.
  EXPECT_EQ(fmMain->findChild<QShortcut*>(QStringLiteral("scFindCtrlF"))->context(),
            Qt::ApplicationShortcut);
  fmImageSearch->SpeedButton1->click();
  // Emptied after the click, so the expected text below can come only from the search that F3
  // starts.
  fmImageSearch->LastResult.clear();
  emit fmMain->findChild<QShortcut*>(QStringLiteral("scFindF3"))->activated();
  EXPECT_EQ(fmImageSearch->LastResult, "5,5,1,1");
  EXPECT_EQ(LastSearchTool(), fmImageSearch);
}

TEST_F(WorkbenchTest, WindowMenuArrangesAndListsTheScreenshots) {
  TfmChild* A = OpenPicture(TestPicture(30, 20));
  TfmChild* B = OpenPicture(TestPicture(40, 20));
  // Raised by hand in place of opening the menu, so that the window entries are up to date before
  // they are looked up.
  emit fmMain->Window1->aboutToShow();
  EXPECT_EQ(fmMain->mmTile->text(), "Tile");
  EXPECT_EQ(fmMain->mmCascade->text(), "Cascade");
  auto* First = fmMain->findChild<QAction*>(QStringLiteral("mmWindow1"));
  auto* Second = fmMain->findChild<QAction*>(QStringLiteral("mmWindow2"));
  ASSERT_NE(First, nullptr);
  ASSERT_NE(Second, nullptr);
  EXPECT_TRUE(First->isCheckable());
  EXPECT_FALSE(First->isChecked());
  // The window opened last is the active one, so the second entry has the check mark.
  EXPECT_TRUE(Second->isChecked());
  EXPECT_TRUE(First->text().endsWith(A->windowTitle()));
  First->trigger();
  EXPECT_EQ(fmMain->ActiveChild(), A);
  fmMain->mmTile->trigger();
  fmMain->mmCascade->trigger();
  EXPECT_EQ(fmMain->ChildCount(), 2);
  (void)B;
}

TEST_F(WorkbenchTest, SaveScreenshotAsWritesBmpOrPngByTheName) {
  const QImage Picture = TestPicture(30, 20);
  OpenPicture(Picture);
  // The ending picks the format in either case, so D.PNG is a png under its own name. A name
  // without an ending is written as bmp and gets .bmp added.
  const struct {
    const char* Chosen;
    const char* Written;
    const char* Format;
  } Cases[] = {{"a.png", "a.png", "png"},
               {"b.bmp", "b.bmp", "bmp"},
               {"c", "c.bmp", "bmp"},
               {"D.PNG", "D.PNG", "png"}};
  for (const auto& C : Cases) {
    SaveAnswer = Home.filePath(QString::fromLatin1(C.Chosen));
    fmMain->mmSaveAs->trigger();
    const QString Written = Home.filePath(QString::fromLatin1(C.Written));
    QImageReader Reader(Written);
    EXPECT_EQ(Reader.format(), C.Format) << C.Chosen;
    EXPECT_TRUE(formstest::SameImage(Reader.read(), Picture)) << C.Chosen;
  }
  EXPECT_TRUE(Errors.isEmpty());
  EXPECT_EQ(fmMain->mmSaveAs->text(), "Save screenshot as...");
  // The third entry of the File menu; value() gives null instead of failing when the list is
  // shorter.
  EXPECT_EQ(fmMain->File1->actions().value(2), fmMain->mmSaveAs);
}

TEST_F(WorkbenchTest, DroppedFilesOpenAndTheDialogsStartInTheirFolder) {
  const QString Path = WriteBmp(QStringLiteral("dropped.bmp"), TestPicture(30, 20));
  // The drag and drop events keep a pointer to this data, so it has to outlive both.
  QMimeData Data;
  Data.setUrls({QUrl::fromLocalFile(Path)});
  QDragEnterEvent Enter(QPoint(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(fmMain, &Enter);
  EXPECT_TRUE(Enter.isAccepted());
  QDropEvent Drop(QPointF(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(fmMain, &Drop);
  // Runs whatever the drop has left in the event queue before the windows are counted.
  QApplication::processEvents();
  ASSERT_EQ(fmMain->ChildCount(), 1);
  EXPECT_EQ(fmMain->ActiveChild()->windowTitle(), Path);
  EXPECT_EQ(platform::LastDialogFolder(), QFileInfo(Path).absolutePath());
  // A file chosen in a dialog elsewhere moves the start there.
  QTemporaryDir Other;
  OpenAnswer = Other.filePath(QStringLiteral("x.bmp"));
  WriteBmp(QStringLiteral("x.bmp"), TestPicture(5, 5));
  // WriteBmp puts its file into Home, so it is copied to the other folder, where the dialog's
  // answer points.
  QFile::copy(Home.filePath(QStringLiteral("x.bmp")), *OpenAnswer);
  fmMain->mmOpenFF->trigger();
  EXPECT_EQ(platform::LastDialogFolder(), QFileInfo(*OpenAnswer).absolutePath());
}

TEST_F(WorkbenchTest, EveryControlOfTheToolsHasATooltipAndANewOneANames) {
  for (QWidget* Tool : {static_cast<QWidget*>(fmTextSearch), static_cast<QWidget*>(fmImageSearch),
                        static_cast<QWidget*>(fmSearchRect), static_cast<QWidget*>(fmMagnifier)})
    for (QWidget* W : Tool->findChildren<QWidget*>()) {
      // The kinds of widget that count as controls here; labels and group boxes need no tip.
      const bool Control = qobject_cast<QAbstractButton*>(W) || qobject_cast<QLineEdit*>(W) ||
                           qobject_cast<QComboBox*>(W) || qobject_cast<platform::TSpinEdit*>(W) ||
                           qobject_cast<platform::TColorSelector*>(W) || qobject_cast<QSpinBox*>(W);
      // Unnamed widgets and those Qt makes for itself, named with qt_ in front, are left out.
      if (!Control || W->objectName().isEmpty() || W->objectName().startsWith(QLatin1String("qt_")))
        continue;
      // Parts of a composite control carry their owner's tip.
      if (qobject_cast<platform::TSpinEdit*>(W->parentWidget())) continue;
      if (qobject_cast<QSpinBox*>(W->parentWidget())) continue;
      EXPECT_FALSE(W->toolTip().isEmpty())
          << Tool->objectName().toStdString() << "." << W->objectName().toStdString();
    }
  for (QWidget* W : {static_cast<QWidget*>(fmTextSearch->btGetResult),
                     static_cast<QWidget*>(fmTextSearch->cbDifference),
                     static_cast<QWidget*>(fmImageSearch->btGetResult),
                     static_cast<QWidget*>(fmMagnifier->seMagnification),
                     static_cast<QWidget*>(fmMagnifier->pbMagnified)}) {
    EXPECT_FALSE(W->objectName().isEmpty());
    EXPECT_FALSE(W->accessibleName().isEmpty()) << W->objectName().toStdString();
  }
  EXPECT_EQ(fmTextSearch->cbDifference->objectName(), "cbDifference");
  EXPECT_EQ(fmTextSearch->cbDifference->text(), "Difference");
  EXPECT_EQ(fmTextSearch->btGetResult->text(), "Get result");
}

// A known font file ending marks a file name, in capitals or with .gz after it as well, and so
// does a path. A dot alone does not: "Font 2.0" is a face.
TEST(WorkbenchFonts, FileNamesAreNoFaces) {
  const struct {
    const char* Family;
    bool FileName;
  } Cases[] = {
      {"cursor.pcf", true}, {"6x13.pcf.gz", true},  {"helvR12.bdf", true},        {"Foo.TTF", true},
      {"/usr/x/y", true},   {"DejaVu Sans", false}, {"Nimbus Sans [urw]", false}, {"Fixed", false},
      {"Font 2.0", false}};
  for (const auto& C : Cases)
    EXPECT_EQ(platform::LooksLikeFileName(QString::fromLatin1(C.Family)), C.FileName) << C.Family;
  platform::TscFontComboBox Combo;
  // Items are a face with a code after '=', so just the part before it is tested.
  for (int I = 0; I < Combo.count(); ++I)
    EXPECT_FALSE(platform::LooksLikeFileName(Combo.itemText(I).section(QLatin1Char('='), 0, 0)))
        << Combo.itemText(I).toStdString();
}

TEST(WorkbenchFonts, AFaceIsDrawnInTheFamilyTheDatabaseLists) {
  const QStringList Families = QFontDatabase::families();
  for (const QString& Listed : Families) {
    // The database may list a family with its foundry, as in "Name [foundry]"; this cuts the
    // foundry off.
    const QString Bare = Listed.section(QStringLiteral(" ["), 0, 0);
    const QString Exact = platform::DatabaseFamily(Bare);
    EXPECT_TRUE(Families.contains(Exact)) << Bare.toStdString();
    // Several foundries can share one bare name, so any listed family with that name is accepted,
    // not just the one the loop is at.
    EXPECT_EQ(Exact.section(QStringLiteral(" ["), 0, 0), Bare);
  }
  // An unknown name comes back unchanged.
  EXPECT_EQ(platform::DatabaseFamily(QStringLiteral("No Such Face Anywhere")),
            "No Such Face Anywhere");
}

} // namespace

namespace {

TEST_F(WorkbenchTest, AHugePatternKeepsTheImageToolOnTheScreen) {
  const QRect Avail = fmImageSearch->screen()->availableGeometry();
  // Larger than the free screen area in both directions, so the pattern cannot be shown at full
  // size. The picture is 20 pixels larger still, to hold the whole drag.
  const QSize Big = Avail.size() + QSize(300, 200);
  TfmChild* W = OpenPicture(TestPicture(Big.width() + 20, Big.height() + 20));
  fmImageSearch->move(Avail.topLeft() + QPoint(100, 100));
  W->ImageMouseDown(Qt::LeftButton, Qt::LeftButton, 0, 0);
  W->ImageMouseUp(Qt::LeftButton, Qt::NoButton, Big.width(), Big.height());
  ASSERT_EQ(W->Pattern().Image().size(), Big);
  // Lets pending resizes and moves take effect before the frame is measured.
  QApplication::processEvents();
  EXPECT_TRUE(Avail.contains(fmImageSearch->frameGeometry()))
      << fmImageSearch->frameGeometry().width() << "x" << fmImageSearch->frameGeometry().height();
  // The whole pattern shows, scaled down, inside the window.
  const QSize Box = fmImageSearch->Image->size();
  EXPECT_LT(Box.width(), Big.width());
  EXPECT_TRUE(fmImageSearch->rect().contains(fmImageSearch->Image->geometry()));
  // The sides are rounded to whole pixels when scaled, so the proportions are compared with a
  // small margin.
  EXPECT_NEAR(double(Box.width()) / Box.height(), double(Big.width()) / Big.height(), 0.05);
}

TEST(WorkbenchPalette, ThePaletteStaysOnTheScreen) {
  platform::TColorSelector Selector;
  Selector.resize(49, 21);
  Selector.show();
  const QRect Avail = Selector.screen()->availableGeometry();
  // QRect::right() and bottom() are the last pixels inside, so a selector 49 x 21 placed 48 and 20
  // before them ends exactly at the screen's corner. There the palette has no room below or to the
  // right.
  for (QPoint Corner : {Avail.topLeft(), Avail.bottomRight() - QPoint(48, 20),
                        QPoint(Avail.right() - 48, Avail.top())}) {
    Selector.move(Corner);
    QApplication::processEvents();
    QTest::mouseClick(&Selector, Qt::LeftButton);
    ASSERT_NE(Selector.Palette(), nullptr);
    EXPECT_TRUE(Avail.contains(Selector.Palette()->frameGeometry()))
        << Corner.x() << "," << Corner.y();
    Selector.Palette()->close();
    // Finishes closing this palette before the selector moves to the next corner and opens it
    // again.
    QApplication::processEvents();
  }
}

} // namespace

namespace {

TEST_F(WorkbenchTest, KeysPressedInTheMainWindowRunTheirItems) {
  fmMain->activateWindow();
  // Shortcuts are matched against the active window, so keys sent before the window is active
  // could be lost.
  ASSERT_TRUE(QTest::qWaitForWindowActive(fmMain));
  OpenAnswer = WriteBmp(QStringLiteral("pressed.bmp"), TestPicture(30, 20));
  QTest::keyClick(fmMain, Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(fmMain->ChildCount(), 1);
  QApplication::clipboard()->setImage(TestPicture(20, 10));
  QTest::keyClick(fmMain, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(fmMain->ChildCount(), 2);
  TfmChild* W = fmMain->ActiveChild();
  // Ctrl with the equals key zooms in too, so on many keyboards plus needs no Shift.
  QTest::keyClick(fmMain, Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_EQ(W->Zoom(), 2);
  QTest::keyClick(fmMain, Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(W->Zoom(), 1);
  // F3 from the main window: the text tool, used first.
  fmTextSearch->etText->setText(QStringLiteral("Nowhere"));
  // A marker no search would produce: an empty text afterwards shows that F3 did run a search and
  // found nothing.
  fmTextSearch->LastResult = QStringLiteral("stale");
  QTest::keyClick(fmMain, Qt::Key_F3);
  EXPECT_EQ(fmTextSearch->LastResult, "");
  QTest::keyClick(fmMain, Qt::Key_W, Qt::ControlModifier);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(fmMain->ChildCount(), 1);
}

} // namespace
