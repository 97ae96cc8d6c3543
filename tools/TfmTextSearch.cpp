/*
 * Gathers font, size, colour, style and rendering from its controls, searches the active
 * screenshot for text drawn that way and shows a live sample on it. Nearly every control change
 * ends in RefreshSample, which reads the controls through ReadLook and passes the look to the
 * window's sample label; Find reads them through the same method. StyleFlags mirrors the four
 * style boxes and is kept up to date by their handlers. The position in the rendering list ties
 * the choice to funcs::NamedRenderings, with Auto ahead of it.
 */
#include "TfmTextSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "CopyBitmapToClipboard.h"
#include "TForms.h"
#include "TSampleLabel.h"
#include "TfmChild.h"
#include "TfmMain.h"
#include "TfmSearchRect.h"
#include "TfmShowText.h"
#include "ToolSupport.h"
#include "colorselector.h"
#include "fontcombobox.h"
#include "funcs.h"
#include "spinedit.h"

// Cuts a list item at its first '=': "Tahoma=TA" gives "Tahoma", and an empty item gives "Tahoma"
// as well. The default is put in before the cut, so "=TA" gives an empty name.
std::string FontNameFromItem(const std::string& S) {
  std::string Name = S.empty() ? std::string("Tahoma") : S;
  const auto Eq = Name.find('=');
  if (Eq != std::string::npos) Name.erase(Eq);
  return Name;
}

// Name may be a plain face name or a whole list item, as it goes through FontNameFromItem.
void MakeSFont(const std::string& Name, int Size, funcs::TColor Color, std::uint8_t Style,
               funcs::TSFont& Font) {
  Font.Name = FontNameFromItem(Name);
  Font.Size = Size;
  Font.Color = Color;
  Font.Style = Style;
}

// Copies the tool's present look and text to the sample label of one window. It does nothing while
// fmTextSearch is null, so a call that comes too early is harmless.
void ApplySampleFont(TfmChild* Window) {
  if (!Window || !fmTextSearch) return;
  const TfmTextSearch* T = fmTextSearch;
  platform::TTextLook Look;
  std::string Error;
  // A size the box cannot give keeps its old meaning here: whole points, 0 when no number.
  if (!T->ReadLook(Look, Error))
    MakeSFont(T->cbFont->FontName().toStdString(), T->seSize->Value(), T->csColor->Color(),
              T->StyleFlags, Look.Font);
  // After a failed ReadLook, Look still has its default rendering, because ReadLook writes to it
  // on success alone; then just the font part comes from the controls.
  Window->lbSample->SetSampleLook(Look);
  Window->lbSample->SetCaption(T->etText->text());
}

// The order matters: controls get their starting values, the layout is scaled, signals are
// connected, and FormCreate runs last. Starting values set before the connections do not run the
// handlers.
TfmTextSearch::TfmTextSearch(QWidget* Parent)
    : QWidget(Parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("fmTextSearch");
  setWindowTitle(tr("Text"));
  // The height leaves 4 units below the last group box, which ends at 322 + 102 = 424.
  setFixedSize(225, 428);
  setFont(ToolFont(font()));
  move(647, 148);

  GroupBox1 = Named(new QGroupBox(tr("Text options"), this), "GroupBox1", tr("Text options"));
  GroupBox1->setGeometry(5, 2, 216, 239);
  Label1 = Named(new QLabel(tr("Font type"), GroupBox1), "Label1", tr("Font type"));
  Label1->move(4, 17);
  cbFont = Named(new platform::TscFontComboBox(GroupBox1), "cbFont", tr("Font type"));
  cbFont->setGeometry(3, 33, 209, 24);
  Label3 = Named(new QLabel(tr("Color:"), GroupBox1), "Label3", tr("Color:"));
  Label3->move(4, 62);
  csColor = Named(new platform::TColorSelector(GroupBox1), "csColor", tr("Color:"));
  csColor->setGeometry(36, 62, 57, 22);
  Label2 = Named(new QLabel(tr("Size:"), GroupBox1), "Label2", tr("Size:"));
  Label2->move(124, 62);
  seSize = Named(new platform::TSpinEdit(GroupBox1), "seSize", tr("Size:"));
  seSize->setGeometry(155, 62, 57, 22);
  seSize->SetValue(8);
  cbBold = Named(new QCheckBox(tr("Bold"), GroupBox1), "cbBold", tr("Bold"));
  cbBold->setGeometry(4, 94, 97, 17);
  cbUnderline = Named(new QCheckBox(tr("Underline"), GroupBox1), "cbUnderline", tr("Underline"));
  cbUnderline->setGeometry(108, 94, 97, 17);
  cbItalic = Named(new QCheckBox(tr("Italic"), GroupBox1), "cbItalic", tr("Italic"));
  cbItalic->setGeometry(4, 118, 97, 17);
  cbStrikeOut = Named(new QCheckBox(tr("StrikeOut"), GroupBox1), "cbStrikeOut", tr("StrikeOut"));
  cbStrikeOut->setGeometry(108, 118, 97, 17);
  etText = Named(new QLineEdit("Vexilla", GroupBox1), "etText", tr("Text to find"));
  etText->setGeometry(3, 158, 209, 21);
  etTextLabel = Named(new QLabel(tr("Text to find"), GroupBox1), "etTextLabel", tr("Text to find"));
  etTextLabel->adjustSize();
  // Puts the label's bottom edge 3 units above the edit box: a label 13 high gets its top at 158 -
  // 3 - 13 = 142.
  etTextLabel->move(3, 158 - 3 - etTextLabel->height());
  etTextLabel->setBuddy(etText);
  cbFirst = Named(new QCheckBox(tr("Only first founded"), GroupBox1), "cbFirst",
                  tr("Only first founded"));
  cbFirst->setGeometry(4, 182, 121, 17);
  SpeedButton2 = Named(new QPushButton(tr("Get font"), GroupBox1), "SpeedButton2", tr("Get font"));
  SpeedButton2->setGeometry(39, 212, 81, 22);
  SpeedButton1 = Named(new QPushButton(tr("Find"), GroupBox1), "SpeedButton1", tr("Find"));
  SpeedButton1->setGeometry(129, 212, 81, 22);

  GroupBox2 = Named(new QGroupBox(tr("Sample options"), this), "GroupBox2", tr("Sample options"));
  GroupBox2->setGeometry(5, 242, 215, 79);
  cbShow = Named(new QCheckBox(tr("Show sample"), GroupBox2), "cbShow", tr("Show sample"));
  cbShow->setGeometry(8, 24, 97, 17);
  Label4 = Named(new QLabel(tr("X:"), GroupBox2), "Label4", tr("X:"));
  Label4->move(8, 52);
  seX = Named(new platform::TSpinEdit(GroupBox2), "seX", tr("X:"));
  seX->setGeometry(24, 48, 41, 22);
  seX->SetValue(0);
  Label5 = Named(new QLabel(tr("Y:"), GroupBox2), "Label5", tr("Y:"));
  Label5->move(72, 52);
  seY = Named(new platform::TSpinEdit(GroupBox2), "seY", tr("Y:"));
  seY->setGeometry(88, 48, 41, 22);
  seY->SetValue(0);
  btGetResult =
      Named(new QPushButton(tr("Get result"), GroupBox1), "btGetResult", tr("Get result"));
  btGetResult->setGeometry(129, 181, 81, 22);
  cbDifference =
      Named(new QCheckBox(tr("Difference"), GroupBox2), "cbDifference", tr("Difference"));
  cbDifference->setGeometry(112, 24, 97, 17);
  // The rendering: a box of its own below the designed ones, so the tool grows downwards and
  // nothing of the designed layout moves.
  GroupBox3 = Named(new QGroupBox(tr("Rendering"), this), "GroupBox3", tr("Rendering"));
  GroupBox3->setGeometry(5, 322, 215, 102);
  lbRendering = Named(new QLabel(tr("Drawn as:"), GroupBox3), "lbRendering", tr("Drawn as:"));
  lbRendering->move(8, 24);
  cbRendering = Named(new QComboBox(GroupBox3), "cbRendering", tr("Drawn as:"));
  cbRendering->setGeometry(72, 20, 135, 22);
  // Auto has to stay at index 0 with the named renderings after it in their own order. ReadLook
  // and FontSettingsString subtract 1 from the list index to find the entry, and AutoChosen tests
  // for 0.
  cbRendering->addItem(tr("Auto"));
  for (const auto& N : funcs::NamedRenderings()) {
    cbRendering->addItem(N.Name);
    // count() - 1 is the item just added, so each description lands on its own entry.
    cbRendering->setItemData(cbRendering->count() - 1, QString(N.Description), Qt::ToolTipRole);
  }
  cbRendering->setCurrentIndex(1); // exact: the plain rendering
  lbTolerance = Named(new QLabel(tr("Tolerance:"), GroupBox3), "lbTolerance", tr("Tolerance:"));
  lbTolerance->move(8, 52);
  seTolerance = Named(new QSpinBox(GroupBox3), "seTolerance", tr("Tolerance:"));
  seTolerance->setGeometry(72, 48, 65, 22);
  seTolerance->setRange(-1, 255);
  // Qt shows the special text in place of the range's minimum, so -1 reads "Fitted" while 0 stays
  // an ordinary tolerance.
  seTolerance->setSpecialValueText(tr("Fitted"));
  seTolerance->setValue(-1);
  lbMessage = Named(new QLabel(GroupBox3), "lbMessage", tr("Message"));
  lbMessage->setGeometry(8, 72, 199, 28);
  lbMessage->setWordWrap(true);
  lbRendering->setBuddy(cbRendering);
  lbTolerance->setBuddy(seTolerance);
  for (QLabel* L : {lbRendering, lbTolerance})
    L->adjustSize();
  for (QLabel* L : {Label1, Label3, Label2, Label4, Label5})
    L->adjustSize();
  // Set by hand because textChanged is not connected yet; later edits pass through etTextChange.
  cbFont->PreviewText = etText->text();
  ScaleDesign(this);
  // Placed again after scaling, from the edit box's real position and the label's real height, so
  // that the gap is 3 scaled units.
  etTextLabel->move(etText->x(), etText->y() - Scaled(3) - etTextLabel->height());

  connect(cbFont, &platform::TscFontComboBox::Change, this,
          Guarded(this, &TfmTextSearch::cbFontChange));
  connect(seSize, &platform::TSpinEdit::Change, this, Guarded(this, &TfmTextSearch::seSizeChange));
  connect(csColor, &platform::TColorSelector::Click, this,
          Guarded(this, &TfmTextSearch::csColorClick));
  connect(csColor, &platform::TColorSelector::ChangeColor, this,
          Guarded(this, &TfmTextSearch::csColorChangeColor));
  // toggled also fires when code changes a box, which clicked does not. SetFontControls depends on
  // this to bring StyleFlags up to date.
  connect(cbBold, &QCheckBox::toggled, this, Guarded(this, &TfmTextSearch::cbBoldClick));
  connect(cbItalic, &QCheckBox::toggled, this, Guarded(this, &TfmTextSearch::cbItalicClick));
  connect(cbUnderline, &QCheckBox::toggled, this, Guarded(this, &TfmTextSearch::cbUnderlineClick));
  connect(cbStrikeOut, &QCheckBox::toggled, this, Guarded(this, &TfmTextSearch::cbStrikeOutClick));
  connect(etText, &QLineEdit::textChanged, this, Guarded(this, &TfmTextSearch::etTextChange));
  connect(cbShow, &QCheckBox::toggled, this, Guarded(this, &TfmTextSearch::cbShowClick));
  connect(seX, &platform::TSpinEdit::Change, this, Guarded(this, &TfmTextSearch::seXChange));
  connect(seY, &platform::TSpinEdit::Change, this, Guarded(this, &TfmTextSearch::seYChange));
  connect(SpeedButton1, &QPushButton::clicked, this,
          Guarded(this, &TfmTextSearch::SpeedButton1Click));
  connect(SpeedButton2, &QPushButton::clicked, this,
          Guarded(this, &TfmTextSearch::SpeedButton2Click));
  connect(cbRendering, &QComboBox::currentIndexChanged, this,
          Guarded(this, &TfmTextSearch::cbRenderingChange));
  connect(seTolerance, &QSpinBox::valueChanged, this,
          Guarded(this, &TfmTextSearch::seToleranceChange));
  connect(btGetResult, &QPushButton::clicked, this,
          Guarded(this, &TfmTextSearch::btGetResultClick));
  connect(cbDifference, &QCheckBox::toggled, this,
          Guarded(this, &TfmTextSearch::cbDifferenceClick));
  SetToolTips({
      {cbFont, tr("The face the text is drawn in")},
      {csColor, tr("The text colour; click, then point at the screenshot to pick it")},
      {seSize, tr("The size in points")},
      {cbBold, tr("Bold")},
      {cbUnderline, tr("Underlined")},
      {cbItalic, tr("Italic")},
      {cbStrikeOut, tr("Struck out")},
      {etText, tr("The text to find")},
      {cbFirst, tr("Stop at the first hit")},
      {SpeedButton2, tr("Show the font settings string for a script")},
      {SpeedButton1, tr("Find the text in the active screenshot (F3, Ctrl+F)")},
      {btGetResult, tr("Show the last Find's hits as x,y,w,h;...")},
      {cbShow, tr("Show the text as a sample over the screenshot")},
      {cbDifference, tr("Mark the sample's pixels that differ from the screenshot")},
      {seX, tr("The sample's left edge")},
      {seY, tr("The sample's top edge")},
      {cbRendering, tr("How the other program draws its text")},
      {seTolerance, tr("How far a smoothed pixel may differ; Fitted: as the rendering needs")},
  });

  // Runs with the handlers connected, so changes the controls signal here are handled like the
  // user's.
  FormCreate();
}

void TfmTextSearch::FormCreate() {
  // Looks up the complete list item, suffix included; FontNameFromItem later drops the part from
  // '='.
  cbFont->SetItemIndex(cbFont->IndexOf("Tahoma=TA"));
  csColor->SetColor(funcs::clBlack);
}

// Does not touch StyleFlags itself: a box that changes emits toggled, and its handler sets the
// bit. The controls are set one after another, so the sample may pass through mixed looks until
// the last one is done.
void TfmTextSearch::SetFontControls(const std::string& Name, int Size, funcs::TColor Color,
                                    std::uint8_t Style) {
  cbFont->SetFontName(QString::fromStdString(Name));
  seSize->SetValue(Size);
  csColor->SetColor(Color);
  cbBold->setChecked(Style & funcs::fsBold);
  cbItalic->setChecked(Style & funcs::fsItalic);
  cbUnderline->setChecked(Style & funcs::fsUnderline);
  cbStrikeOut->setChecked(Style & funcs::fsStrikeOut);
}

namespace {

// Sets or clears the given bit and leaves the others: 5 with bit 4 off becomes 1. The casts are
// there because | and & on bytes yield int.
void SetBit(std::uint8_t& Flags, std::uint8_t Bit, bool On) {
  Flags = On ? std::uint8_t(Flags | Bit) : std::uint8_t(Flags & ~Bit);
}

} // namespace

// Does not check the size as ReadLook does, so a string comes back even when Find would refuse the
// look.
QString TfmTextSearch::FontSettingsString() const {
  // The style from the boxes, the size as typed, then the chosen rendering's words (none for
  // Auto before it has found anything: the plain rendering).
  std::uint8_t Style = 0;
  SetBit(Style, funcs::fsBold, cbBold->isChecked());
  SetBit(Style, funcs::fsItalic, cbItalic->isChecked());
  SetBit(Style, funcs::fsUnderline, cbUnderline->isChecked());
  SetBit(Style, funcs::fsStrikeOut, cbStrikeOut->isChecked());
  funcs::TFontSettings Settings;
  MakeSFont(cbFont->FontName().toStdString(), seSize->Value(), csColor->Color(), Style,
            Settings.Font);
  // Auto gives -1, which fails the range test and leaves the default rendering in place.
  const int Index = cbRendering->currentIndex() - 1;
  const auto& Named = funcs::NamedRenderings();
  if (Index >= 0 && Index < int(Named.size()))
    Settings.Rendering = Named[std::size_t(Index)].Rendering;
  // Has to follow the copy of the named rendering, which would overwrite the tolerance.
  Settings.Rendering.Tolerance = seTolerance->value();
  // The size goes in twice, as the box's number in Settings and as the typed text, which can say
  // more than the whole number.
  return QString::fromStdString(funcs::FontSettingsToText(Settings, seSize->Text().toStdString()));
}

bool TfmTextSearch::AutoChosen() const {
  return cbRendering->currentIndex() == 0;
}

// Builds the look in Result and copies it out at the very end. On false, Look is as the caller
// left it and Error has the reason; ApplySampleFont and RefreshSample rely on that.
bool TfmTextSearch::ReadLook(platform::TTextLook& Look, std::string& Error) const {
  platform::TTextLook Result;
  // The size 0 is a placeholder until TextToSize reads the typed text below.
  MakeSFont(cbFont->FontName().toStdString(), 0, csColor->Color(), StyleFlags, Result.Font);
  const int Index = cbRendering->currentIndex() - 1;
  const auto& Named = funcs::NamedRenderings();
  if (Index >= 0 && Index < int(Named.size()))
    Result.Rendering = Named[std::size_t(Index)].Rendering;
  Result.Rendering.Tolerance = seTolerance->value();
  // Receives the rendering as well as the size, because a size can also be held there as Points or
  // Pixels. It therefore comes after the named rendering is copied in, which would wipe such a
  // size out.
  if (!funcs::TextToSize(seSize->Text().toStdString(), Result.Font.Size, Result.Rendering, Error))
    return false;
  const funcs::TTextRendering& R = Result.Rendering;
  // Font.Size is checked just when the rendering has neither Points nor Pixels above 0; otherwise
  // one of those gives the size. The limit is inclusive: MaxTextPoints itself passes.
  if (R.Points <= 0 && R.Pixels <= 0) {
    if (Result.Font.Size <= 0) {
      Error = tr("size %1 is not above 0").arg(Result.Font.Size).toStdString();
      return false;
    }
    if (Result.Font.Size > funcs::MaxTextPoints) {
      Error = tr("size %1 is too large").arg(Result.Font.Size).toStdString();
      return false;
    }
  }
  Look = Result;
  return true;
}

// The two parts treat a bad size differently. The font list keeps the last good preview rendering,
// while the sample is still updated through the fallback in ApplySampleFont. The preview part
// needs no open screenshot.
void TfmTextSearch::RefreshSample() {
  platform::TTextLook Look;
  std::string Error;
  if (ReadLook(Look, Error)) cbFont->PreviewRendering = Look.Rendering;
  if (TfmChild* W = ActiveScreenshot()) ApplySampleFont(W);
}

void TfmTextSearch::cbFontChange() {
  RefreshSample();
}

void TfmTextSearch::seSizeChange() {
  RefreshSample();
}

void TfmTextSearch::csColorClick() {
  // Turns on pick mode; the sample is not refreshed until a colour arrives.
  csColor->Tag = 1;
}

void TfmTextSearch::csColorChangeColor() {
  // Ends pick mode before the refresh, which then reads the new colour from the selector.
  csColor->Tag = 0;
  RefreshSample();
}

// The bit must be set before the refresh, because ReadLook takes the style from StyleFlags and not
// from the boxes. The other three style handlers follow the same pattern.
void TfmTextSearch::cbBoldClick() {
  SetBit(StyleFlags, funcs::fsBold, cbBold->isChecked());
  RefreshSample();
}

void TfmTextSearch::cbItalicClick() {
  SetBit(StyleFlags, funcs::fsItalic, cbItalic->isChecked());
  RefreshSample();
}

void TfmTextSearch::cbUnderlineClick() {
  SetBit(StyleFlags, funcs::fsUnderline, cbUnderline->isChecked());
  RefreshSample();
}

void TfmTextSearch::cbStrikeOutClick() {
  SetBit(StyleFlags, funcs::fsStrikeOut, cbStrikeOut->isChecked());
  RefreshSample();
}

void TfmTextSearch::etTextChange() {
  // The font list draws its preview from this copy of the text, so it is renewed along with the
  // sample.
  cbFont->PreviewText = etText->text();
  RefreshSample();
}

// Acts on the active screenshot alone. Position and look are applied when hiding too, so a hidden
// sample matches the controls.
void TfmTextSearch::cbShowClick() {
  TfmChild* W = ActiveScreenshot();
  if (!W) return;
  W->lbSample->setVisible(cbShow->isChecked());
  W->lbSample->move(seX->Value(), seY->Value());
  ApplySampleFont(W);
}

// Takes y from the label and not from seY, so a change in one box moves the sample along one axis;
// seYChange mirrors this.
void TfmTextSearch::seXChange() {
  if (TfmChild* W = ActiveScreenshot()) W->lbSample->move(seX->Value(), W->lbSample->y());
}

void TfmTextSearch::seYChange() {
  if (TfmChild* W = ActiveScreenshot()) W->lbSample->move(W->lbSample->x(), seY->Value());
}

// Each outcome, including a bad size or no hit, reaches the three calls at the end with whatever
// Result holds. Marks, screenshot and LastResult therefore belong to this Find and not to an
// earlier one.
void TfmTextSearch::SpeedButton1Click() {
  TfmChild* W = ActiveScreenshot();
  if (!W) return;
  platform::TBitmap Copy;
  CopyScreenshot(W, Copy);
  // The search functions below are given no bitmap, so the screenshot is put on the clipboard
  // before they are called.
  CopyBitmapToClipboard(Copy);
  const std::string RectText = SearchRectText(W);
  platform::TTextLook Look;
  std::string Error, Result;
  if (ReadLook(Look, Error)) {
    // Removes the message of an earlier Find. A search in one named rendering that finds nothing
    // leaves it blank; just Auto reports that in words.
    lbMessage->clear();
    if (AutoChosen()) {
      // Used just when FindTextAuto returns true; on false the list stays on Auto.
      funcs::TTextRendering Matched;
      if (funcs::FindTextAuto(etText->text().toStdString(), Look, cbFirst->isChecked(), RectText,
                              Result, Matched)) {
        // The choice becomes the rendering that found the text, so Get font and the sample
        // say it.
        const int Found =
            cbRendering->findText(QString::fromStdString(funcs::RenderingName(Matched)));
        // The test for above 0 shuts out both -1, a name not in the list, and 0, Auto itself.
        // Changing the index runs cbRenderingChange, which refreshes the sample, and the next Find
        // searches in this rendering alone until the user picks Auto again.
        if (Found > 0) cbRendering->setCurrentIndex(Found);
      } else {
        lbMessage->setText(tr("Not found in any rendering"));
      }
    } else {
      funcs::FindText(etText->text().toStdString(), Look, cbFirst->isChecked(), RectText, Result);
    }
  } else {
    // A size no screen shows: nothing is searched, and the screenshot shows no hits.
    lbMessage->setText(tr("Bad size: %1").arg(QString::fromStdString(Error)));
  }
  // Result is still empty after a bad size, so there is nothing to mark and the plain copy is
  // drawn.
  MarkHits(Copy, Result);
  DrawBitmapOnImage(W, Copy);
  ReportResult(Result, LastResult);
}

// Repeats the stored text of the last Find; changes made to the controls since then do not affect
// it.
void TfmTextSearch::btGetResultClick() {
  ShowResultText(LastResult);
}

void TfmTextSearch::cbDifferenceClick() {
  // Passes the state to the active screenshot at the moment of the click; other open windows are
  // not told.
  if (TfmChild* W = ActiveScreenshot()) W->SetDifference(cbDifference->isChecked());
}

// Needs no open screenshot, since the string comes from the controls alone.
void TfmTextSearch::SpeedButton2Click() {
  if (!fmShowText) return;
  fmShowText->etText->setText(FontSettingsString());
  // Uses TfmShowText's translation context, the one its constructor uses for the same title, so
  // both take the same translation. The title is set on each use because the search rectangle tool
  // changes it.
  fmShowText->setWindowTitle(TfmShowText::tr("Font settings string"));
  fmShowText->ShowModal();
}

void TfmTextSearch::cbRenderingChange() {
  RefreshSample();
}

// The tolerance is part of the look, so a change here goes to the font preview and the sample like
// a change of rendering; it does not start a search.
void TfmTextSearch::seToleranceChange() {
  RefreshSample();
}
