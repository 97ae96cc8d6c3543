/*
 * Combines a line edit and two stacked arrow buttons into a number field. Button clicks and arrow
 * keys meet in StepBy, which reads the text as a number and writes the result back. The value is
 * stored only as text, so typing and stepping both raise Change through the edit's textChanged
 * signal.
 */
#include "spinedit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>
#include <limits>

namespace platform {

namespace {

constexpr int ButtonWidth = 12;

} // namespace

TSpinEdit::TSpinEdit(QWidget* Parent)
    : QWidget(Parent), FEdit(new QLineEdit(this)), FUp(new QToolButton(this)),
      FDown(new QToolButton(this)) {
  FEdit->setText(QStringLiteral("0"));
  // Four digits fit into the designed 41 pixels.
  FEdit->setTextMargins(-2, 0, -2, 0);
  FUp->setArrowType(Qt::UpArrow);
  FDown->setArrowType(Qt::DownArrow);
  for (QToolButton* Button : {FUp, FDown}) {
    Button->setAutoRepeat(true);
    // Clicking a button leaves the keyboard focus in the edit.
    Button->setFocusPolicy(Qt::NoFocus);
  }
  FUp->setObjectName(QStringLiteral("Up"));
  FDown->setObjectName(QStringLiteral("Down"));
  setFocusProxy(FEdit);
  connect(FEdit, &QLineEdit::textChanged, this, &TSpinEdit::Change);
  connect(FUp, &QToolButton::clicked, this, [this] { StepBy(1); });
  connect(FDown, &QToolButton::clicked, this, [this] { StepBy(-1); });
  FEdit->installEventFilter(this);
  resize(41, 22);
}

int TSpinEdit::Value() const {
  bool Ok = false;
  // Surrounding blanks are allowed, but 12a or a number too large for int reads as 0.
  const int Result = FEdit->text().trimmed().toInt(&Ok, 10);
  return Ok ? Result : 0;
}

void TSpinEdit::SetValue(int Value) {
  SetText(QString::number(Value));
}

void TSpinEdit::StepBy(int Delta) {
  // Widened so that the sum cannot overflow before it is clamped.
  const long long Next = static_cast<long long>(Value()) + Delta;
  SetValue(static_cast<int>(std::clamp<long long>(Next, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max())));
}

QString TSpinEdit::Text() const {
  return FEdit->text();
}

void TSpinEdit::SetText(const QString& Text) {
  // Setting equal text again would still move the cursor and clear the undo history.
  if (FEdit->text() != Text) FEdit->setText(Text);
}

bool TSpinEdit::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FEdit && Event->type() == QEvent::KeyPress) {
    const int Key = static_cast<QKeyEvent*>(Event)->key();
    if (Key == Qt::Key_Up || Key == Qt::Key_Down) {
      StepBy(Key == Qt::Key_Up ? 1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

void TSpinEdit::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  const int W = width(), H = height();
  // At 41 by 22 the edit gets 29 pixels and the buttons 12, each 11 high; at 12 pixels or less the
  // buttons take the whole width.
  const int EditWidth = W > ButtonWidth ? W - ButtonWidth : 0;
  FEdit->setGeometry(0, 0, EditWidth, H);
  FUp->setGeometry(EditWidth, 0, W - EditWidth, H / 2);
  FDown->setGeometry(EditWidth, H / 2, W - EditWidth, H - H / 2);
}

} // namespace platform
