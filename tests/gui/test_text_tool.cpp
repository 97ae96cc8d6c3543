// The text search tool: the font settings string, style bits, the sample label and Find.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "CopyBitmapToClipboard.h"
#include "TSampleLabel.h"
#include "TfmSearchRect.h"
#include "TfmShowText.h"
#include "TfmTextSearch.h"
#include "colorselector.h"
#include "fontcombobox.h"
#include "funcs.h"
#include "spinedit.h"
#include "textfont.h"
#include "tools_fixture.h"

namespace {

// Drives the text search tool through its controls and reads back the settings string, the style
// bits, the sample label and the outlines drawn on the screenshot. The windows are reached through
// globals such as fmTextSearch, and a test that needs fresh controls inside a loop calls Start()
// again. Offer lists a face before a test selects it, ClickBox goes through mouse events, and
// GetFont opens the text dialog and closes it from a timer. Tests on pictures open a child window
// first, since the sample and the outlines belong to it. Two plain tests cover the free functions
// that turn a combo item into a font.
class TextToolTest : public ToolsTest {
protected:
  // Makes sure the combo lists a face, as an installed one would be.
  static void Offer(const QString& Item) {
    // A negative index means the face is not listed yet, so an installed face does not get a
    // second entry.
    if (fmTextSearch->cbFont->IndexOf(Item) < 0) fmTextSearch->cbFont->addItem(Item);
  }
  // A click on the box's indicator, where a user clicks.
  static void ClickBox(QCheckBox* Box) {
    // Six pixels in from the left edge and halfway down lands on the indicator; for a box 17 high
    // that is the point (6, 8).
    QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint(6, Box->height() / 2));
  }
  // Get font, with the dialog closed as soon as it is up; its caption and text.
  static std::pair<QString, QString> GetFont() {
    // The lambda below holds a reference to this local, so it has to run before the function
    // returns: during the click or, at the latest, in processEvents.
    std::pair<QString, QString> Seen;
    // Armed before the click, because the click may not return until the dialog is closed, and a
    // timer set after it would then come too late. With fmShowText as context the callback runs
    // while that dialog exists.
    QTimer::singleShot(0, fmShowText, [&Seen] {
      Seen = {fmShowText->windowTitle(), fmShowText->etText->text()};
      fmShowText->done(0);
    });
    fmTextSearch->SpeedButton2->click();
    QApplication::processEvents();
    return Seen;
  }
};

// The name is the part before the first '=', so "a=b=c" gives "a". Tahoma stands in for an empty
// item but not for an empty name: "=TA" gives an empty string.
TEST(FontNameFromItemTest, CutsTheItemCode) {
  const struct {
    const char* In;
    const char* Out;
  } Cases[] = {{"", "Tahoma"},     {"Tahoma=TA", "Tahoma"},       {"Courier=R", "Courier"},
               {"Arial", "Arial"}, {"Wingdings=TS", "Wingdings"}, {"a=b=c", "a"},
               {"=TA", ""}};
  for (const auto& C : Cases)
    EXPECT_EQ(FontNameFromItem(C.In), C.Out) << C.In;
}

TEST(MakeSFontTest, FillsEveryField) {
  // Each field starts with a value other than the expected one, so a field that MakeSFont left
  // alone would fail its check.
  funcs::TSFont F{"x", 1, 2, 3};
  MakeSFont("Courier=R", 10, 0xFF8000, funcs::fsItalic, F);
  EXPECT_EQ(F.Name, "Courier");
  EXPECT_EQ(F.Size, 10);
  EXPECT_EQ(F.Color, 0xFF8000u);
  EXPECT_EQ(F.Style, funcs::fsItalic);
}

TEST_F(TextToolTest, IsTheDesignedWindow) {
  EXPECT_EQ(fmTextSearch->objectName(), "fmTextSearch");
  EXPECT_EQ(fmTextSearch->windowTitle(), "Text");
  // The designed 225 x 326, grown downwards by the rendering box.
  EXPECT_EQ(fmTextSearch->size(), QSize(225, 428));
  EXPECT_TRUE(fmTextSearch->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(fmTextSearch->etText->text(), "Vexilla");
  EXPECT_EQ(fmTextSearch->etTextLabel->text(), "Text to find");
  // QRect::bottom() is the last row inside the rectangle, so + 1 gives the first row below the
  // label and + 3 is the gap to the edit box.
  EXPECT_EQ(fmTextSearch->etTextLabel->geometry().bottom() + 1 + 3, fmTextSearch->etText->y());
  const struct {
    const char* Name;
    const char* Caption;
    // Relative to the box's parent widget, as QWidget::geometry() reports it, not to the window.
    QRect Geometry;
  } Boxes[] = {
      {"cbBold", "Bold", {4, 94, 97, 17}},
      {"cbUnderline", "Underline", {108, 94, 97, 17}},
      {"cbItalic", "Italic", {4, 118, 97, 17}},
      {"cbStrikeOut", "StrikeOut", {108, 118, 97, 17}},
      {"cbFirst", "Only first founded", {4, 182, 121, 17}},
      {"cbShow", "Show sample", {8, 24, 97, 17}},
  };
  for (const auto& B : Boxes) {
    // Looked up by object name and not through the member, which checks the name as well;
    // findChild also searches nested widgets.
    auto* Box = fmTextSearch->findChild<QCheckBox*>(B.Name);
    ASSERT_NE(Box, nullptr) << B.Name;
    EXPECT_EQ(Box->text(), B.Caption);
    EXPECT_EQ(Box->accessibleName(), B.Caption);
    EXPECT_EQ(Box->geometry(), B.Geometry) << B.Name;
    EXPECT_FALSE(Box->isChecked());
  }
  EXPECT_EQ(fmTextSearch->GroupBox1->title(), "Text options");
  EXPECT_EQ(fmTextSearch->GroupBox2->title(), "Sample options");
  EXPECT_EQ(fmTextSearch->SpeedButton1->text(), "Find");
  EXPECT_EQ(fmTextSearch->SpeedButton2->text(), "Get font");
  EXPECT_EQ(fmTextSearch->findChild<platform::TColorSelector*>("csColor")->geometry(),
            QRect(36, 62, 57, 22));
  EXPECT_EQ(fmTextSearch->findChild<platform::TscFontComboBox*>("cbFont")->geometry(),
            QRect(3, 33, 209, 24));
}

// No control is touched first, so the string shows the start-up state: a face, a size and a black
// colour, with no style words but still a closing semicolon.
TEST_F(TextToolTest, GetFontRightAfterStartUp) {
  const auto [Caption, Text] = GetFont();
  EXPECT_EQ(Caption, "Font settings string");
  EXPECT_EQ(Text, "Tahoma;8;0,0,0;");
}

TEST_F(TextToolTest, FontSettingsStrings) {
  const struct {
    // Null keeps the start-up font, which the string writes as Tahoma.
    const char* Item;
    const char* Size;
    // Red is the low byte: 0xFF8000 is written as 0,128,255 and 0x010203 as 3,2,1.
    funcs::TColor Color;
    // 15 sets all four bits, and the words follow in the order Bold, Italic, Underline, StrikeOut.
    std::uint8_t Style;
    const char* String;
  } Cases[] = {
      {nullptr, "8", funcs::clBlack, 0, "Tahoma;8;0,0,0;"},
      {"Arial=TA", "12", funcs::clRed, funcs::fsBold | funcs::fsStrikeOut,
       "Arial;12;255,0,0;Bold;StrikeOut;"},
      {"Courier=R", "10", 0xFF8000, funcs::fsItalic, "Courier;10;0,128,255;Italic;"},
      {nullptr, "9", 0x010203, 15, "Tahoma;9;3,2,1;Bold;Italic;Underline;StrikeOut;"},
      // The size goes in as typed.
      {nullptr, "1x", funcs::clBlack, 0, "Tahoma;1x;0,0,0;"},
  };
  for (const auto& C : Cases) {
    // Starts afresh for each case. Without it the 0x010203 row, which sets no face, would still
    // have Courier from the row before.
    Start();
    if (C.Item) {
      Offer(C.Item);
      // SetFontName gets the bare face, "Arial" for the item "Arial=TA", so the item has to be in
      // the list by now.
      fmTextSearch->cbFont->SetFontName(FontNameFromItem(C.Item).c_str());
    }
    fmTextSearch->csColor->SetColor(C.Color);
    fmTextSearch->cbBold->setChecked(C.Style & funcs::fsBold);
    fmTextSearch->cbItalic->setChecked(C.Style & funcs::fsItalic);
    fmTextSearch->cbUnderline->setChecked(C.Style & funcs::fsUnderline);
    fmTextSearch->cbStrikeOut->setChecked(C.Style & funcs::fsStrikeOut);
    // Set as text and not as a number, so that "1x" reaches the settings string unchanged.
    fmTextSearch->seSize->SetText(C.Size);
    EXPECT_EQ(fmTextSearch->FontSettingsString(), C.String);
    // The same string has to come out of the dialog as from the direct call above.
    EXPECT_EQ(GetFont().second, C.String);
  }
}

TEST_F(TextToolTest, StyleBitsFollowTheBoxes) {
  ClickBox(fmTextSearch->cbBold);
  ClickBox(fmTextSearch->cbUnderline);
  EXPECT_EQ(fmTextSearch->StyleFlags, funcs::fsBold | funcs::fsUnderline);
  // A second click on Bold must clear that one bit and leave Underline set.
  ClickBox(fmTextSearch->cbBold);
  EXPECT_EQ(fmTextSearch->StyleFlags, funcs::fsUnderline);
  EXPECT_TRUE(fmTextSearch->FontSettingsString().endsWith(";Underline;"));
  ClickBox(fmTextSearch->cbItalic);
  ClickBox(fmTextSearch->cbStrikeOut);
  // 14 is 15, all four bits, less the 1 for Bold, which was switched off above.
  EXPECT_EQ(fmTextSearch->StyleFlags, 14);
}

TEST_F(TextToolTest, ChangesReachTheActiveWindowsSample) {
  TfmChild* W = OpenPicture(TestPicture(200, 100));
  TSampleLabel* L = W->lbSample;
  ClickBox(fmTextSearch->cbShow);
  EXPECT_FALSE(L->isHidden());

  fmTextSearch->seX->SetText("40");
  EXPECT_EQ(L->x(), 40);
  fmTextSearch->seY->SetText("25");
  EXPECT_EQ(L->y(), 25);

  // Emptied first and then typed key by key, so the label and the combo's preview have to keep up
  // with each change of the text.
  fmTextSearch->etText->clear();
  QTest::keyClicks(fmTextSearch->etText, "Hello");
  EXPECT_EQ(L->text(), "Hello");
  EXPECT_EQ(fmTextSearch->cbFont->PreviewText, "Hello");

  fmTextSearch->seSize->SetText("14");
  EXPECT_EQ(L->SampleFont().Size, 14);
  ClickBox(fmTextSearch->cbUnderline);
  EXPECT_EQ(L->SampleFont().Style, funcs::fsUnderline);
  fmTextSearch->csColor->Choose(0x00FF00);
  EXPECT_EQ(L->SampleFont().Color, 0x00FF00u);
  // The text, size, style and colour have changed since the position was set; none of that may
  // move the label's corner.
  EXPECT_EQ(L->pos(), QPoint(40, 25));

  ClickBox(fmTextSearch->cbShow);
  EXPECT_TRUE(L->isHidden());
}

// No picture is opened, so there is no child window to act on. Each control must still do its own
// part, such as keeping the style bit, and raise no error.
TEST_F(TextToolTest, WithoutAScreenshotWindowOnlyTheToolChanges) {
  ClickBox(fmTextSearch->cbUnderline);
  fmTextSearch->seX->SetValue(5);
  fmTextSearch->cbShow->setChecked(true);
  fmTextSearch->SpeedButton1->click();
  EXPECT_EQ(fmTextSearch->StyleFlags, funcs::fsUnderline);
  EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(TextToolTest, SetFontControlsRaisesOnlyRealChanges) {
  int Refreshes = 0;
  TfmChild* W = OpenPicture(TestPicture(50, 50));
  QObject::connect(fmTextSearch->cbItalic, &QCheckBox::toggled, [&] { ++Refreshes; });
  QObject::connect(fmTextSearch->cbBold, &QCheckBox::toggled, [&] { ++Refreshes; });
  fmTextSearch->SetFontControls("Tahoma", 8, funcs::clBlack, funcs::fsItalic);
  // The box was clear, so Italic toggles once; Bold was clear and stays so, which makes 1 and not
  // 2. The second call below asks for the same state and adds nothing.
  EXPECT_EQ(Refreshes, 1);
  EXPECT_EQ(fmTextSearch->StyleFlags, funcs::fsItalic);
  EXPECT_EQ(W->lbSample->SampleFont().Style, funcs::fsItalic);
  fmTextSearch->SetFontControls("Tahoma", 8, funcs::clBlack, funcs::fsItalic);
  EXPECT_EQ(Refreshes, 1);
}

TEST_F(TextToolTest, FindOutlinesTheDrawnText) {
  // A picture with one word drawn in a pinned face.
  const funcs::TSFont Font{"DejaVu Sans", 12, funcs::clBlack, 0};
  platform::TBitmap Picture;
  Picture.SetImage(QImage(200, 60, QImage::Format_RGB32));
  Picture.Image().fill(Qt::white);
  Picture.Canvas().SetFont(Font);
  // With a clear brush TextOut draws the glyphs alone and leaves the white fill around them as it
  // is.
  Picture.Canvas().Brush.Style = platform::TBrushStyle::Clear;
  Picture.Canvas().TextOut(30, 20, "Vexilla");
  TfmChild* W = OpenPicture(Picture.Image());

  Offer("DejaVu Sans=TA");
  fmTextSearch->SetFontControls("DejaVu Sans", 12, funcs::clBlack, 0);
  fmTextSearch->etText->setText("Vexilla");
  fmTextSearch->SpeedButton1->click();

  // The tool marks exactly what the engine reports for the same search.
  CopyBitmapToClipboard(W->Screenshot());
  std::string Result;
  // FindText is handed no picture, so the copy to the clipboard has to come before it. The
  // rectangle 0,0,0,0 does not keep it from finding the word.
  ASSERT_TRUE(funcs::FindText("Vexilla", Font, false, "0,0,0,0", Result));
  const funcs::TRects Hits = funcs::ResultTextToEdgeRects(Result);
  ASSERT_EQ(Hits.size(), 1u);
  const funcs::TRect H = Hits[0];
  EXPECT_LE(H.Left, 30);
  EXPECT_LE(H.Top, 20);
  const QImage& Shot = W->Screenshot().Image();
  for (int Y = 0; Y < Shot.height(); ++Y)
    for (int X = 0; X < Shot.width(); ++X) {
      // Right and Bottom are exclusive. A hit with Left 30 and Right 80 covers columns 30 to 79,
      // so its outline runs down columns 30 and 79.
      const bool In = X >= H.Left && X < H.Right && Y >= H.Top && Y < H.Bottom;
      const bool Edge = In && (X == H.Left || X == H.Right - 1 || Y == H.Top || Y == H.Bottom - 1);
      ASSERT_EQ(Shown(W).pixel(X, Y), Edge ? qRgb(255, 0, 0) : Shot.pixel(X, Y)) << X << "," << Y;
    }

  // Only inside the search rectangle, when the rectangle tool says so.
  SetSearchRect(W, funcs::TRect{100, 0, 100, 60});
  // The rectangle covers x 100 to 199, while the word starts at 30 and so cannot lie inside it.
  // The new search must also take away the outline left by the first one.
  fmSearchRect->cbEnabled->setChecked(true);
  fmTextSearch->SpeedButton1->click();
  EXPECT_EQ(Shown(W), Shot);
}

// ---- rendering ---------------------------------------------------------------------------

TEST_F(TextToolTest, RenderingControlsSitBelowTheDesignedBoxes) {
  auto* Rendering = fmTextSearch->findChild<QComboBox*>("cbRendering");
  auto* Tolerance = fmTextSearch->findChild<QSpinBox*>("seTolerance");
  ASSERT_NE(Rendering, nullptr);
  ASSERT_NE(Tolerance, nullptr);
  EXPECT_EQ(Rendering->accessibleName(), "Drawn as:");
  EXPECT_EQ(Tolerance->accessibleName(), "Tolerance:");
  QStringList Items;
  for (int I = 0; I < Rendering->count(); ++I)
    Items << Rendering->itemText(I);
  EXPECT_EQ(Items, QStringList({"Auto", "exact", "smooth", "qt", "qt-smooth", "qt-subpixel", "gtk",
                                "gtk-smooth", "gtk-subpixel"}));
  EXPECT_EQ(Rendering->currentText(), "exact");
  EXPECT_EQ(Tolerance->value(), -1);
  // The spin box shows a word in place of its lowest value, so -1 reads "Fitted".
  EXPECT_EQ(Tolerance->text(), "Fitted");
  const QRect Box = fmTextSearch->GroupBox3->geometry();
  EXPECT_GE(Box.top(), fmTextSearch->GroupBox2->geometry().bottom());
  EXPECT_LE(Box.bottom(), fmTextSearch->height());
}

TEST_F(TextToolTest, GetFontWritesTheRenderingWords) {
  const struct {
    const char* Rendering;
    // -1 writes no tolerance word, while 12 adds "Tol=12;" at the end.
    int Tolerance;
    const char* Size;
    const char* Text;
  } Cases[] = {
      {"exact", -1, "8", "Tahoma;8;0,0,0;"},
      {"Auto", -1, "8", "Tahoma;8;0,0,0;"},
      {"qt-smooth", -1, "10.5", "Tahoma;10.5;0,0,0;Kerning;Smooth;HintSlight;"},
      {"gtk", 12, "14px", "Tahoma;14px;0,0,0;Kerning;ToolkitSpacing;Tol=12;"},
      {"gtk-subpixel", -1, "9", "Tahoma;9;0,0,0;Kerning;ToolkitSpacing;Subpixel-RGB;"},
  };
  for (const auto& C : Cases) {
    fmTextSearch->cbRendering->setCurrentText(C.Rendering);
    fmTextSearch->seTolerance->setValue(C.Tolerance);
    fmTextSearch->seSize->SetText(C.Size);
    EXPECT_EQ(GetFont().second, C.Text) << C.Rendering;
    // What Get font writes reads back as the look the tool searches with.
    funcs::TFontSettings Read;
    funcs::TFontSettingsError Error;
    ASSERT_TRUE(funcs::TextToFontSettings(C.Text, Read, Error)) << Error.Message;
    platform::TTextLook Look;
    std::string LookError;
    ASSERT_TRUE(fmTextSearch->ReadLook(Look, LookError)) << LookError;
    // Auto writes no words of its own, so its string reads back as a plain rendering that need not
    // be the one in the look. The renderings are compared just for a named choice.
    if (!fmTextSearch->AutoChosen()) {
      EXPECT_EQ(Look.Rendering, Read.Rendering) << C.Rendering;
    }
    EXPECT_EQ(Look.Font.Size, Read.Font.Size);
  }
}

TEST_F(TextToolTest, ABadSizeGivesAMessageAndNoSearch) {
  TfmChild* W = OpenPicture(TestPicture(60, 40));
  const QImage Before = W->Screenshot().Image();
  // Zero, negative, not a number, too large, and 1e400, which is beyond the range of a double.
  for (const char* Size : {"0", "-4", "abc", "0.0", "5000px", "1e400"}) {
    fmTextSearch->seSize->SetText(Size);
    fmTextSearch->SpeedButton1->click();
    EXPECT_TRUE(fmTextSearch->lbMessage->text().startsWith("Bad size: ")) << Size;
    EXPECT_EQ(Shown(W), Before) << Size;
  }
  // A bad size is reported in the tool's own message label, not as an error.
  EXPECT_TRUE(Errors.isEmpty());
  fmTextSearch->seSize->SetText("8");
  fmTextSearch->SpeedButton1->click();
  EXPECT_TRUE(fmTextSearch->lbMessage->text().isEmpty());
}

TEST_F(TextToolTest, TheSampleIsDrawnInTheChosenRendering) {
  TfmChild* W = OpenPicture(TestPicture(200, 100));
  TSampleLabel* L = W->lbSample;
  ClickBox(fmTextSearch->cbShow);
  fmTextSearch->seSize->SetText("14px");
  fmTextSearch->cbRendering->setCurrentText("qt-smooth");
  // A size in px is taken as it stands, with no conversion from points.
  EXPECT_EQ(L->SampleLook().Rendering.Pixels, 14);
  EXPECT_TRUE(L->SampleLook().Rendering.Kerning);
  EXPECT_EQ(L->SampleLook().Rendering.Smoothing, funcs::TSmoothing::Grey);
  // The label must be exactly as large as the cell measured for the same look and text, or the
  // sample would be cut off or padded.
  const platform::TTextCell Cell = platform::MeasureText(L->SampleLook(), L->text());
  EXPECT_EQ(L->size(), QSize(Cell.Width, Cell.Height));
}

// Smoothed text with kerning, drawn as Qt draws it: Auto finds it and the choice becomes the
// rendering that matched, so Get font writes its words.
TEST_F(TextToolTest, AutoFindsSmoothedTextAndKeepsTheRenderingThatMatched) {
  const funcs::TSFont Font{"DejaVu Sans", 12, funcs::clBlack, 0};
  QImage Picture(220, 60, QImage::Format_RGB32);
  Picture.fill(Qt::white);
  {
    // The inner block ends the painter before the image is handed on.
    QPainter P(&Picture);
    QFont F("DejaVu Sans");
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels, which matches the size given to
    // the tool below.
    F.setPixelSize(16);
    F.setHintingPreference(QFont::PreferVerticalHinting);
    F.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    P.setFont(F);
    P.setPen(Qt::black);
    // The x of 30.25 puts the text between whole pixels, and pairs such as "Va" and "To" are
    // closed up by kerning, so a match has to allow for both.
    P.drawText(QPointF(30.25, 35), "Valve To");
  }
  TfmChild* W = OpenPicture(Picture);
  Offer("DejaVu Sans=TA");
  fmTextSearch->SetFontControls("DejaVu Sans", 12, funcs::clBlack, 0);
  fmTextSearch->etText->setText("Valve To");
  fmTextSearch->cbRendering->setCurrentText("Auto");
  fmTextSearch->SpeedButton1->click();
  EXPECT_EQ(fmTextSearch->cbRendering->currentText(), "qt-smooth");
  EXPECT_NE(Shown(W), Picture); // outlined
  EXPECT_EQ(GetFont().second, "DejaVu Sans;12;0,0,0;Kerning;Smooth;HintSlight;");
}

} // namespace
