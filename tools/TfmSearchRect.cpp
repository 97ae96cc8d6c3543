/*
 * Shows and edits the search rectangle of the active screenshot window as four numbers; the window
 * holds the rectangle, the boxes mirror it. An edit runs seXChange, which stores and draws the
 * rectangle, while signals of the window run UpdateFromActiveWindow in the other direction. Tag
 * separates the two: while it is set, numbers put into the boxes are not written back.
 * SearchRectText hands the rectangle to the search tools as text.
 */
#include "TfmSearchRect.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "TApplication.h"
#include "TForms.h"
#include "TfmChild.h"
#include "TfmMain.h"
#include "TfmShowText.h"
#include "ToolSupport.h"
#include "funcs.h"
#include "spinedit.h"

namespace {

// Looked up on each call and not stored, so a tool action follows a change of window. Null when
// there is no main window, and the callers test for it.
TfmChild* ActiveWindow() {
  return fmMain ? fmMain->ActiveChild() : nullptr;
}

// Sets the guard for one update and resets it however the update ends.
class TGuard {
public:
  // A flag, not a counter: if two guards on one Tag were nested, the end of the inner one would
  // lift the outer one's protection too.
  explicit TGuard(int& Tag) : FTag(Tag) { FTag = 1; }
  ~TGuard() { FTag = 0; }
  TGuard(const TGuard&) = delete;
  TGuard& operator=(const TGuard&) = delete;

private:
  int& FTag;
};

} // namespace

TfmSearchRect::TfmSearchRect(QWidget* Parent)
    : QWidget(Parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("fmSearchRect"));
  setWindowTitle(tr("Search rectangle"));
  setFont(ToolFont(font()));
  setFixedSize(225, 86);
  move(392, 326);

  cbEnabled = new QCheckBox(tr("Enabled"), this);
  cbEnabled->setObjectName(QStringLiteral("cbEnabled"));
  cbEnabled->setAccessibleName(cbEnabled->text());
  cbEnabled->setGeometry(8, 5, 97, 17);

  // The captions are marked with QT_TR_NOOP at the calls, because Qt's translation tools cannot
  // collect text from tr() on a variable.
  const auto MakeLabel = [this](const char* Name, const char* Caption, int Left, int Top) {
    auto* Label = new QLabel(tr(Caption), this);
    Label->setObjectName(QString::fromLatin1(Name));
    Label->setAccessibleName(Label->text());
    Label->move(Left, Top);
    Label->adjustSize();
    return Label;
  };
  // The four boxes share one handler, since a rectangle is written back whole, whichever number
  // changed.
  const auto MakeSpin = [this](const char* Name, int Left, int Top) {
    auto* Spin = new platform::TSpinEdit(this);
    Spin->setObjectName(QString::fromLatin1(Name));
    Spin->setGeometry(Left, Top, 41, 22);
    connect(Spin, &platform::TSpinEdit::Change, this,
            [this] { RunGuarded([this] { seXChange(); }); });
    return Spin;
  };
  const auto MakeButton = [this](const char* Name, const char* Caption, int Left, int Top,
                                 int Width, void (TfmSearchRect::*Handler)()) {
    auto* Button = new QPushButton(tr(Caption), this);
    Button->setObjectName(QString::fromLatin1(Name));
    Button->setAccessibleName(Button->text());
    Button->setGeometry(Left, Top, Width, 22);
    Button->setAutoDefault(false);
    connect(Button, &QPushButton::clicked, this,
            [this, Handler] { RunGuarded([this, Handler] { (this->*Handler)(); }); });
    return Button;
  };

  Label1 = MakeLabel("Label1", QT_TR_NOOP("X:"), 8, 27);
  seX = MakeSpin("seX", 24, 24);
  Label2 = MakeLabel("Label2", QT_TR_NOOP("Y:"), 72, 27);
  seY = MakeSpin("seY", 88, 24);
  Label3 = MakeLabel("Label3", QT_TR_NOOP("W:"), 8, 59);
  seW = MakeSpin("seW", 24, 56);
  Label4 = MakeLabel("Label4", QT_TR_NOOP("H:"), 72, 59);
  seH = MakeSpin("seH", 88, 56);
  SpeedButton1 = MakeButton("SpeedButton1", QT_TR_NOOP("Get rectangle"), 136, 24, 81,
                            &TfmSearchRect::SpeedButton1Click);
  SpeedButton2 = MakeButton("SpeedButton2", QT_TR_NOOP("Show"), 136, 56, 39,
                            &TfmSearchRect::SpeedButton2Click);
  SpeedButton3 = MakeButton("SpeedButton3", QT_TR_NOOP("Hide"), 178, 56, 39,
                            &TfmSearchRect::SpeedButton3Click);
  SetToolTips({
      {cbEnabled, tr("Search only inside the rectangle")},
      {seX, tr("The rectangle's left edge")},
      {seY, tr("The rectangle's top edge")},
      {seW, tr("The rectangle's width")},
      {seH, tr("The rectangle's height")},
      {SpeedButton1, tr("Show the rectangle text x,y,w,h for a script")},
      {SpeedButton2, tr("Draw the rectangle on the screenshot")},
      {SpeedButton3, tr("Remove the marks from the screenshot")},
  });
  Label1->setBuddy(seX->Edit());
  Label2->setBuddy(seY->Edit());
  Label3->setBuddy(seW->Edit());
  Label4->setBuddy(seH->Edit());
  ScaleDesign(this);
}

void TfmSearchRect::Watch(TfmChild* Window) {
  // The one connection without the guard: setting the numbers has to reach seXChange so that the
  // loaded window's rectangle is stored and drawn.
  connect(Window, &TfmChild::ScreenshotLoaded, this,
          Guarded(this, &TfmSearchRect::UpdateFromActiveWindow));
  connect(Window, &TfmChild::SearchRectChanged, this, Guarded(this, &TfmSearchRect::GuardedUpdate));
  connect(Window, &TfmChild::Activated, this, Guarded(this, &TfmSearchRect::GuardedUpdate));
}

void TfmSearchRect::GuardedUpdate() {
  // Held until the function returns, so it covers all four SetValue calls.
  TGuard Guard(Tag);
  UpdateFromActiveWindow();
}

void TfmSearchRect::UpdateFromActiveWindow() {
  TfmChild* Window = ActiveWindow();
  if (!Window) return;
  // Read whole into a local before the first box changes. Without the guard each SetValue may
  // write back a mix of new and old numbers: with boxes at 0,0,10,10 and R at 5,6,20,30, the first
  // write is 5,0,10,10. R keeps the right values, so the last write is complete.
  const funcs::TRect R = GetSearchRect(Window);
  seX->SetValue(R.Left);
  seY->SetValue(R.Top);
  // In this rectangle Right and Bottom carry width and height, not the far edges; seXChange fills
  // them the same way.
  seW->SetValue(R.Right);
  seH->SetValue(R.Bottom);
}

void TfmSearchRect::seXChange() {
  TfmChild* Window = ActiveWindow();
  if (!Window || Tag != 0) return;
  SetSearchRect(Window, funcs::TRect{seX->Value(), seY->Value(), seW->Value(), seH->Value()});
  DrawSearchRect(Window);
}

void TfmSearchRect::SpeedButton1Click() {
  TfmChild* Window = ActiveWindow();
  if (!Window || !fmShowText) return;
  // The text tool uses the same dialog, so the title is set on each use.
  fmShowText->setWindowTitle(tr("Search rectangle text"));
  std::string Text;
  // Gives the window's rectangle even when cbEnabled is off, unlike SearchRectText.
  funcs::RectToText(GetSearchRect(Window), Text);
  fmShowText->etText->setText(QString::fromStdString(Text));
  fmShowText->ShowModal();
}

void TfmSearchRect::SpeedButton2Click() {
  if (TfmChild* Window = ActiveWindow()) DrawSearchRect(Window);
}

void TfmSearchRect::SpeedButton3Click() {
  if (TfmChild* Window = ActiveWindow()) HideMarks(Window);
}

// With the tool absent or its box unticked, the text is that of the rectangle 0,0,0,0, not an
// empty string. Window is passed on untested, so callers check it first, as both Find handlers do.
std::string SearchRectText(TfmChild* Window) {
  funcs::TRect R{0, 0, 0, 0};
  if (fmSearchRect && fmSearchRect->cbEnabled->isChecked()) R = GetSearchRect(Window);
  std::string Text;
  funcs::RectToText(R, Text);
  return Text;
}
