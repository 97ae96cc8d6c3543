// The text tool's Detect: it fills the font controls from the text in the search rectangle and
// puts the sample onto it, asks for a rectangle, says when nothing draws the text, and can be
// cancelled.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>

#include "TSampleLabel.h"
#include "TfmSearchRect.h"
#include "TfmTextSearch.h"
#include "colorselector.h"
#include "fontcombobox.h"
#include "funcs.h"
#include "spinedit.h"
#include "textfont.h"
#include "tools_fixture.h"

namespace {

// Draws a known bold, coloured text into a picture and checks that Detect works the font back out
// of the pixels. Shot opens the picture, a test then sets the text and the search rectangle, and
// Detect clicks the button and waits until the search has ended. The search goes on after the
// click returns, so results may be read only once Detecting() is false. The other tests cover a
// rectangle without the text, no rectangle at all and a cancelled run.
class DetectTest : public ToolsTest {
protected:
  TfmChild* Shot() {
    platform::TBitmap Picture;
    Picture.SetImage(QImage(240, 70, QImage::Format_RGB32));
    Picture.Image().fill(Qt::white);
    Picture.Canvas().SetFont(Font);
    Picture.Canvas().Brush.Style = platform::TBrushStyle::Clear;
    Picture.Canvas().TextOut(30, 20, "Detect me");
    return OpenPicture(Picture.Image());
  }
  static void Detect() {
    fmTextSearch->btnDetect->click();
    // qWaitFor keeps handling events while it polls, which lets the search go on and finish; after
    // 60 seconds the wait fails.
    ASSERT_TRUE(QTest::qWaitFor([] { return !fmTextSearch->Detecting(); }, 60000));
  }
  // Bold and a colour other than black, so that controls left at their start-up values cannot pass
  // for a detected font.
  const funcs::TSFont Font{"DejaVu Sans", 12, 0xA00000, funcs::fsBold};
};

TEST_F(DetectTest, IsNamedAndFitsTheDesignedWindow) {
  EXPECT_EQ(fmTextSearch->btnDetect->objectName(), "btnDetect");
  EXPECT_EQ(fmTextSearch->btnDetect->accessibleName(), "Detect");
  EXPECT_EQ(fmTextSearch->btnDetect->text(), "Detect");
  // In the rendering box, clear of its other controls.
  QWidget* Button = fmTextSearch->btnDetect;
  EXPECT_EQ(Button->parentWidget(), fmTextSearch->GroupBox3);
  EXPECT_TRUE(Button->parentWidget()->rect().contains(Button->geometry()));
  for (QWidget* Other : {static_cast<QWidget*>(fmTextSearch->cbRendering),
                         static_cast<QWidget*>(fmTextSearch->seTolerance),
                         static_cast<QWidget*>(fmTextSearch->lbTolerance),
                         static_cast<QWidget*>(fmTextSearch->lbMessage)})
    EXPECT_FALSE(Button->geometry().intersects(Other->geometry()))
        << Other->objectName().toStdString();
}

TEST_F(DetectTest, FillsTheControlsAndMovesTheSampleOntoTheText) {
  TfmChild* W = Shot();
  fmTextSearch->etText->setText("Detect me");
  // Left, top, width and height: it takes in the text's start at 30,20 but ends at x 60, well
  // before nine bold characters of this size do. Part of the text is enough.
  SetSearchRect(W, funcs::TRect{20, 10, 40, 30});
  fmSearchRect->cbEnabled->setChecked(true);
  Detect();
  const QString Face = fmTextSearch->cbFont->FontName();
  // The generic name draws the same pixels; either is right.
  EXPECT_TRUE(Face == "DejaVu Sans=TA" || Face == "Sans Serif=TA") << Face.toStdString();
  // Compared in pixels, because different point sizes can round to the same pixel size and then
  // draw the same text.
  EXPECT_EQ(platform::PointsToPixels(fmTextSearch->seSize->Value()), platform::PointsToPixels(12));
  EXPECT_EQ(fmTextSearch->csColor->Color(), 0xA00000u);
  EXPECT_TRUE(fmTextSearch->cbBold->isChecked());
  EXPECT_FALSE(fmTextSearch->cbItalic->isChecked());
  EXPECT_EQ(fmTextSearch->StyleFlags, funcs::fsBold);
  EXPECT_TRUE(W->lbSample->isVisible());
  EXPECT_EQ(W->lbSample->pos(), QPoint(30, 20));
  EXPECT_EQ(fmTextSearch->seX->Value(), 30);
  EXPECT_EQ(fmTextSearch->seY->Value(), 20);
  // Find with what Detect filled in finds the text.
  std::string Result;
  funcs::TSFont Found;
  MakeSFont(Face.toStdString(), fmTextSearch->seSize->Value(), fmTextSearch->csColor->Color(),
            fmTextSearch->StyleFlags, Found);
  funcs::TFastDIB Picture;
  Picture.CopyFromBitmap(W->Screenshot());
  funcs::FindTextIn(Picture, "Detect me", Found, false, "20,10,40,30", Result);
  // Just the corner is compared, since the hit's width and height depend on the font's metrics.
  EXPECT_TRUE(Result.starts_with("30,20,")) << Result;
}

TEST_F(DetectTest, SaysWhenNothingDrawsTheText) {
  TfmChild* W = Shot();
  fmTextSearch->etText->setText("Detect me");
  // Starts at 150,40, to the right of and below the text's start at 30,20, so the text cannot be
  // drawn from here.
  SetSearchRect(W, funcs::TRect{150, 40, 80, 25});
  fmSearchRect->cbEnabled->setChecked(true);
  // A colour the picture does not contain; finding it unchanged at the end shows that a failed run
  // leaves the colour control alone.
  fmTextSearch->SetFontControls("DejaVu Serif", 9, 0x123456, 0);
  Detect();
  EXPECT_EQ(fmTextSearch->lbMessage->text(), "No installed font draws this text here");
  EXPECT_EQ(fmTextSearch->csColor->Color(), 0x123456u);
}

TEST_F(DetectTest, AsksForASearchRectangle) {
  Shot();
  fmSearchRect->cbEnabled->setChecked(false);
  fmTextSearch->btnDetect->click();
  // Checked straight after the click, with no wait: without a rectangle the search must not even
  // start.
  EXPECT_FALSE(fmTextSearch->Detecting());
  EXPECT_EQ(fmTextSearch->lbMessage->text(), "Mark the text with a search rectangle to detect it");
}

TEST_F(DetectTest, CanBeCancelled) {
  TfmChild* W = Shot();
  fmTextSearch->etText->setText("Detect me");
  // 200 x 60 is 12000 pixels against 1200 in the first test, which gives the search enough work to
  // be still running when Cancel is clicked.
  SetSearchRect(W, funcs::TRect{0, 0, 200, 60});
  fmSearchRect->cbEnabled->setChecked(true);
  fmTextSearch->btnDetect->click();
  ASSERT_TRUE(fmTextSearch->Detecting());
  // The window goes on handling events while the search runs.
  QApplication::processEvents();
  ASSERT_NE(fmTextSearch->pdDetect, nullptr);
  EXPECT_EQ(fmTextSearch->pdDetect->objectName(), "pdDetect");
  auto* Cancel = fmTextSearch->pdDetect->findChild<QPushButton*>();
  ASSERT_NE(Cancel, nullptr);
  EXPECT_EQ(Cancel->text(), "Cancel");
  Cancel->click();
  // The click asks the search to stop; the message and the button are checked once it has ended.
  ASSERT_TRUE(QTest::qWaitFor([] { return !fmTextSearch->Detecting(); }, 60000));
  EXPECT_EQ(fmTextSearch->lbMessage->text(), "Detection cancelled");
  EXPECT_TRUE(fmTextSearch->btnDetect->isEnabled());
}

} // namespace
