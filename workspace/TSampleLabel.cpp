#include "TSampleLabel.h"

#include <QMouseEvent>

TSampleLabel::TSampleLabel(QWidget* Parent) : QLabel(Parent) {}
void TSampleLabel::SetSampleFont(const funcs::TSFont& Font) {
  FFont = Font;
}
void TSampleLabel::SetCaption(const QString& Caption) {
  setText(Caption);
}
void TSampleLabel::mouseMoveEvent(QMouseEvent* Event) {
  QLabel::mouseMoveEvent(Event);
}
