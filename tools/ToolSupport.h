// What the search tools share: their font, control naming, the active screenshot window, hit
// marking, guarded handlers and the colour pick from a screenshot.
#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <initializer_list>
#include <string>
#include <utility>

#include "TApplication.h"
#include "TForms.h"
#include "TImage.h"
#include "TfmChild.h"
#include "TfmMain.h"
#include "bitmap.h"
#include "colorselector.h"
#include "funcs.h"

// The designed layouts hold the captions of a small, narrow dialog font, 11 pixels high at
// 96 dpi; at a higher font resolution the font grows and the design with it (DesignScale).
int ToolFontPixels();
inline QFont ToolFont(QFont Base) {
  const QString Narrow = QStringLiteral("DejaVu Sans Condensed");
  if (QFontDatabase::hasFamily(Narrow)) Base.setFamily(Narrow);
  Base.setPixelSize(ToolFontPixels());
  return Base;
}

// The designed geometry is the size at the 11-pixel font: 1 at 96 dpi, 2 at 192.
double DesignScale();
int Scaled(int Designed);
// Puts a form laid out at the design size into the scale of its font: the fixed size, the
// controls' places and sizes (labels keep their own size to their text).
void ScaleDesign(QWidget* Form);
// Keeps a tool window's frame within the available area of its screen (the close box too).
void KeepOnScreen(QWidget* Tool);

// A control named as the design names it; a captioned one also carries its caption for
// accessibility.
template <typename W> W* Named(W* Widget, const char* Name, const QString& Caption = {}) {
  Widget->setObjectName(QString::fromLatin1(Name));
  if (!Caption.isEmpty()) Widget->setAccessibleName(Caption);
  return Widget;
}

// The active screenshot window when there is at least one, else none.
inline TfmChild* ActiveScreenshot() {
  if (!fmMain || fmMain->ChildCount() <= 0) return nullptr;
  return fmMain->ActiveChild();
}

// A handler bound for a signal: what it throws ends only that action.
template <typename F> auto Guarded(F* Form, void (F::*Handler)()) {
  return [Form, Handler] { RunGuarded([&] { (Form->*Handler)(); }); };
}

// A colour selector is in pick mode while its Tag is 1: it takes its colour from the screenshot.
inline bool InPickMode(const platform::TColorSelector* Selector) {
  return Selector->Tag == 1;
}

// The selector takes the window's displayed pixel at X, Y; off the picture the last colour stays.
inline void PickColor(platform::TColorSelector* Selector, TfmChild* Window, int X, int Y) {
  const funcs::TColor C = Window->Image->Picture.Canvas().Pixel(X, Y);
  if (C != platform::clInvalid) Selector->SetColor(C);
}

// The rectangle text a search runs in: the window's search rectangle when the search rectangle
// tool's "Enabled" is checked, else the zero rectangle (the whole screenshot).
std::string SearchRectText(TfmChild* Window);

// A one-pixel red outline, no fill, on the outermost pixels of each hit of the result text.
inline void MarkHits(platform::TBitmap& Copy, const std::string& ResultText) {
  platform::TCanvas& C = Copy.Canvas();
  C.Brush.Style = platform::TBrushStyle::Clear;
  C.Pen.Color = funcs::clRed;
  C.Pen.Style = platform::TPenStyle::Solid;
  for (const funcs::TRect& R : funcs::ResultTextToEdgeRects(ResultText))
    C.Rectangle(R.Left, R.Top, R.Right, R.Bottom);
}

// Tooltips for a form's controls.
void SetToolTips(std::initializer_list<std::pair<QWidget*, QString>> Tips);

// After a Find: the tool keeps the result text and the status bar counts the hits.
void ReportResult(const std::string& ResultText, QString& Kept);
// The text display dialog with a result text.
void ShowResultText(const QString& ResultText);
