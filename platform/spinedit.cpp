#include "spinedit.h"

#include <QLineEdit>
#include <QToolButton>

namespace platform {

TSpinEdit::TSpinEdit(QWidget* Parent)
    : QWidget(Parent), FEdit(new QLineEdit(this)), FUp(new QToolButton(this)),
      FDown(new QToolButton(this)) {}
int TSpinEdit::Value() const {
  return 0;
}
void TSpinEdit::SetValue(int) {}
QString TSpinEdit::Text() const {
  return FEdit->text();
}
void TSpinEdit::SetText(const QString&) {}

} // namespace platform
