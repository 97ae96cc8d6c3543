// The text tool and the screenshot windows' sample labels: what the tool does when a window
// announces something.
#include <QCheckBox>
#include <QLineEdit>

#include "TSampleLabel.h"
#include "TfmChild.h"
#include "TfmTextSearch.h"
#include "ToolSupport.h"
#include "colorselector.h"
#include "spinedit.h"

namespace {

// Writes the label's top-left corner into the tool.
void ReportSamplePosition(TfmTextSearch* Tool, const TSampleLabel* Label) {
  const int X = Label->x();
  const int Y = Label->y();
  Tool->seX->SetValue(X);
  Tool->seY->SetValue(Y);
}

} // namespace

void LoadTextToolFromSample(TfmChild* Window) {
  if (!fmTextSearch || !Window->lbSample) return;
  TSampleLabel* Label = Window->lbSample;
  // Each step reads the label as the tool's change handling of the previous step left it.
  const funcs::TSFont Font = Label->SampleFont();
  fmTextSearch->SetFontControls(Font.Name, Font.Size, Font.Color, Font.Style);
  fmTextSearch->etText->setText(Label->text());
  fmTextSearch->cbShow->setChecked(!Label->isHidden());
  ReportSamplePosition(fmTextSearch, Label);
}

void TfmTextSearch::Watch(TfmChild* Window) {
  connect(Window, &TfmChild::Activated, this, [this, Window] {
    RunGuarded([&] {
      LoadTextToolFromSample(Window);
      Window->SetDifference(cbDifference->isChecked());
    });
  });
  // A press with any button ends a pick, and the sample shows the new colour at once.
  connect(Window, &TfmChild::ImagePressed, this, [this, Window](int X, int Y) {
    RunGuarded([&] {
      if (!InPickMode(csColor)) return;
      csColor->Tag = 0;
      PickColor(csColor, Window, X, Y);
      ApplySampleFont(Window);
    });
  });
  connect(Window, &TfmChild::ImagePointerMoved, this, [this, Window](int X, int Y) {
    RunGuarded([&] {
      if (InPickMode(csColor)) PickColor(csColor, Window, X, Y);
    });
  });
  connect(Window, &TfmChild::SampleMoved, this,
          [this, Window] { RunGuarded([&] { ReportSamplePosition(this, Window->lbSample); }); });
  // The label itself follows through the change handling of X and Y.
  connect(Window, &TfmChild::SampleStepRequested, this, [this](int DX, int DY) {
    RunGuarded([&] {
      if (DX != 0) seX->StepBy(DX);
      if (DY != 0) seY->StepBy(DY);
    });
  });
}
