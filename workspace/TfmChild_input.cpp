// Pointer and keyboard on a screenshot window, and what it hands to the tools on activation.
#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>
#include <cstdlib>

#include "TForms.h"
#include "TImage.h"
#include "TSampleLabel.h"
#include "TfmChild.h"
#include "TfmImageSearch.h"
#include "TfmTextSearch.h"
#include "colorselector.h"
#include "spinedit.h"

namespace {

// A selector in pick mode takes the displayed pixel; off the picture the last colour stays.
void PickColor(platform::TColorSelector* Selector, const platform::TBitmap& Shown, int X, int Y) {
  const funcs::TColor C = Shown.Canvas().Pixel(X, Y);
  if (C != platform::clInvalid) Selector->SetColor(C);
}

bool InPickMode(const platform::TColorSelector* Selector) {
  return Selector && Selector->Tag == 1;
}

platform::TColorSelector* TextSelector() {
  return fmTextSearch ? fmTextSearch->csColor : nullptr;
}

platform::TColorSelector* ImageSelector() {
  return fmImageSearch ? fmImageSearch->csColor : nullptr;
}

// Writes the label's top-left corner into the text tool.
void ReportSamplePosition(const TSampleLabel* Label) {
  if (!fmTextSearch) return;
  const int X = Label->x();
  const int Y = Label->y();
  fmTextSearch->seX->SetValue(X);
  fmTextSearch->seY->SetValue(Y);
}

} // namespace

void TfmChild::ImageMouseDown(Qt::MouseButton Button, Qt::MouseButtons, int X, int Y) {
  if (platform::TColorSelector* S = TextSelector(); InPickMode(S)) {
    S->Tag = 0;
    PickColor(S, Image->Picture, X, Y);
    ApplySampleFont(this);
  }
  if (Button == Qt::LeftButton) ptDragStart = QPoint(X, Y);
}

void TfmChild::ImageMouseMove(Qt::MouseButtons Held, int X, int Y) {
  if ((Held & Qt::RightButton) && !lbSample->isHidden()) {
    lbSample->move(X - lbSample->width() / 2, Y - lbSample->height() / 2);
    ReportSamplePosition(lbSample);
  }
  if (Held & Qt::LeftButton) {
    bmWork.Canvas().Draw(0, 0, bmScreenshot);
    bmWork.Canvas().Rectangle(ptDragStart.x(), ptDragStart.y(), X, Y);
    Image->Picture.Canvas().Draw(0, 0, bmWork);
    Image->Changed();
  }
  if (platform::TColorSelector* S = TextSelector(); InPickMode(S))
    PickColor(S, Image->Picture, X, Y);
  if (platform::TColorSelector* S = ImageSelector(); InPickMode(S))
    PickColor(S, Image->Picture, X, Y);
}

void TfmChild::ImageMouseUp(Qt::MouseButton Button, Qt::MouseButtons, int X, int Y) {
  if (Button != Qt::LeftButton) return;
  platform::TColorSelector* S = ImageSelector();
  if (InPickMode(S)) {
    S->Tag = 0;
    PickColor(S, Image->Picture, X, Y);
    return;
  }
  Image->Picture.Canvas().Draw(0, 0, bmScreenshot);
  Image->Changed();
  const int W = std::abs(X - ptDragStart.x());
  const int H = std::abs(Y - ptDragStart.y());
  if (fmImageSearch) fmImageSearch->FitToPattern(W, H);
  bmPattern.SetSize(W, H);
  const funcs::TRect Source{std::min(ptDragStart.x(), X), std::min(ptDragStart.y(), Y),
                            std::max(ptDragStart.x(), X), std::max(ptDragStart.y(), Y)};
  bmPattern.Canvas().CopyRect(funcs::TRect{0, 0, W, H}, bmScreenshot, Source);
  if (fmImageSearch) fmImageSearch->Image->update();
}

void TfmChild::lbSampleMouseMove(Qt::MouseButtons Held, int X, int Y) {
  if (!(Held & Qt::RightButton) || lbSample->isHidden()) return;
  lbSample->move(lbSample->x() + X - lbSample->width() / 2,
                 lbSample->y() + Y - lbSample->height() / 2);
  ReportSamplePosition(lbSample);
}

void TfmChild::FormKeyDown(int Key, Qt::KeyboardModifiers) {
  if (lbSample->isHidden() || !fmTextSearch) return;
  platform::TSpinEdit* X = fmTextSearch->seX;
  platform::TSpinEdit* Y = fmTextSearch->seY;
  switch (Key) {
  case Qt::Key_Up:
    Y->StepBy(-1);
    break;
  case Qt::Key_Down:
    Y->StepBy(1);
    break;
  case Qt::Key_Left:
    X->StepBy(-1);
    break;
  case Qt::Key_Right:
    X->StepBy(1);
    break;
  default:
    break;
  }
}

void TfmChild::FormActivate() {
  LoadTextToolFromSample();
  ShowPatternInTool(this);
  NotifySearchRectTool();
}

void TfmChild::LoadTextToolFromSample() {
  if (!fmTextSearch || !lbSample) return;
  // Each step reads the label as the tool's change handling of the previous step left it.
  const funcs::TSFont Font = lbSample->SampleFont();
  fmTextSearch->SetFontControls(Font.Name, Font.Size, Font.Color, Font.Style);
  fmTextSearch->etText->setText(lbSample->text());
  fmTextSearch->cbShow->setChecked(!lbSample->isHidden());
  ReportSamplePosition(lbSample);
}
