#include "TSampleLabel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "TApplication.h"
#include "textfont.h"

namespace {

QColor ToQColor(funcs::TColor Color) {
  return QColor(int(Color & 0xFF), int((Color >> 8) & 0xFF), int((Color >> 16) & 0xFF));
}

} // namespace

TSampleLabel::TSampleLabel(QWidget* Parent) : QLabel(Parent) {
  setAutoFillBackground(false);
  setAttribute(Qt::WA_TranslucentBackground);
  setMouseTracking(true);
  SetCaption(QStringLiteral("Test"));
}

void TSampleLabel::SetSampleFont(const funcs::TSFont& Font) {
  SetSampleLook(platform::TTextLook{Font, {}, 0});
}

void TSampleLabel::SetSampleLook(const platform::TTextLook& Look) {
  FLook = Look;
  FitToText();
}

void TSampleLabel::SetCaption(const QString& Caption) {
  QLabel::setText(Caption);
  setAccessibleName(Caption);
  FitToText();
}

void TSampleLabel::FitToText() {
  // Measured as the search measures its cell.
  setFont(platform::MakeLookFont(FLook));
  const platform::TTextCell Cell = platform::MeasureText(FLook, text());
  resize(std::max(Cell.Width, 0), std::max(Cell.Height, 0));
  update();
}

void TSampleLabel::paintEvent(QPaintEvent*) {
  // Drawn as the search draws its pattern, so that what the user compares is what is sought.
  QPainter Painter(this);
  platform::DrawText(Painter, QPointF(0, 0), FLook, text(), ToQColor(FLook.Font.Color));
}

void TSampleLabel::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  if (OnMouseMove)
    RunGuarded([&] { OnMouseMove(Event->buttons(), P.x(), P.y()); });
  else
    QLabel::mouseMoveEvent(Event);
}
