/*
 * Hands search results to the main window and a dialog, and sizes and places the tool windows. The
 * primary screen's DPI sets the font height, that height over 11 is the design scale, and
 * ScaleDesign applies it to a form and then its children. Nothing records that a form was scaled,
 * so a second call would enlarge it again.
 */
#include "ToolSupport.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "TfmShowText.h"

void SetToolTips(std::initializer_list<std::pair<QWidget*, QString>> Tips) {
  for (const auto& [Control, Tip] : Tips)
    Control->setToolTip(Tip);
}

void ReportResult(const std::string& ResultText, QString& Kept) {
  Kept = QString::fromStdString(ResultText);
  if (fmMain) fmMain->ShowFindResult(ResultText);
}

void ShowResultText(const QString& ResultText) {
  if (!fmShowText) return;
  fmShowText->etText->setText(ResultText);
  fmShowText->setWindowTitle(QCoreApplication::translate("ToolSupport", "Result text"));
  fmShowText->ShowModal();
}

int ToolFontPixels() {
  double Dpi = 96.0;
  if (const QScreen* Screen = QGuiApplication::primaryScreen()) Dpi = Screen->logicalDotsPerInchY();
  return std::max(11, int(std::lround(11.0 * Dpi / 96.0)));
}

// Follows the rounded font height, not the DPI: 120 dpi gives 13.75, so 14 pixels and a scale of
// 14/11, about 1.27.
double DesignScale() {
  return ToolFontPixels() / 11.0;
}

int Scaled(int Designed) {
  return int(std::lround(Designed * DesignScale()));
}

namespace {

void ScaleChildren(QWidget* Parent) {
  for (QWidget* W : Parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (W->isWindow()) continue;
    if (auto* Label = qobject_cast<QLabel*>(W); Label && !Label->wordWrap()) {
      Label->move(Scaled(Label->x()), Scaled(Label->y()));
      Label->adjustSize();
      continue;
    }
    W->setGeometry(Scaled(W->x()), Scaled(W->y()), Scaled(W->width()), Scaled(W->height()));
    // Only group boxes are entered, so the inner widgets of composite controls stay with their own
    // layout.
    if (qobject_cast<QGroupBox*>(W)) ScaleChildren(W);
  }
}

} // namespace

void ScaleDesign(QWidget* Form) {
  if (DesignScale() == 1.0) return;
  // Equal limits mean a fixed size, which a plain resize could not exceed.
  if (Form->minimumSize() == Form->maximumSize())
    Form->setFixedSize(Scaled(Form->width()), Scaled(Form->height()));
  else
    Form->resize(Scaled(Form->width()), Scaled(Form->height()));
  ScaleChildren(Form);
}

void KeepOnScreen(QWidget* Tool) {
  const QScreen* Screen = Tool->screen() ? Tool->screen() : QGuiApplication::primaryScreen();
  if (!Screen) return;
  const QRect Avail = Screen->availableGeometry();
  const QRect Frame = Tool->frameGeometry();
  QPoint At = Frame.topLeft();
  // The title bar first: the close box must stay reachable.
  if (Frame.right() > Avail.right()) At.setX(Avail.right() - Frame.width() + 1);
  if (Frame.bottom() > Avail.bottom()) At.setY(Avail.bottom() - Frame.height() + 1);
  // Left and top are clamped last, so they win when the frame is larger than the area.
  At.setX(std::max(At.x(), Avail.left()));
  At.setY(std::max(At.y(), Avail.top()));
  if (At != Frame.topLeft()) Tool->move(At);
}
