/*
 * Keeps a transparent label as large as its text and paints that text on itself or into the image
 * Rendering returns. A new caption or look passes through FitToText, which measures, resizes and
 * emits Changed so that a listener can repaint. While FDrawnByImage is set, paintEvent leaves the
 * drawing to the picture below.
 */
#include "TSampleLabel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "TApplication.h"
#include "textfont.h"

namespace {

QColor ToQColor(funcs::TColor Color) {
  // Red is the lowest byte: 0x0000FF gives red 255, green 0 and blue 0.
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
  emit Changed();
}

void TSampleLabel::paintEvent(QPaintEvent*) {
  if (FDrawnByImage) return;
  QPainter Painter(this);
  DrawText(Painter);
}

QImage TSampleLabel::Rendering() const {
  QImage Ink(size(), QImage::Format_ARGB32);
  Ink.fill(Qt::transparent);
  // A label of zero width or height gives a null image, on which a painter cannot start.
  if (!Ink.isNull()) {
    QPainter Painter(&Ink);
    DrawText(Painter);
  }
  return Ink;
}

void TSampleLabel::SetDrawnByImage(bool On) {
  // Repeated calls with the same mode stop here and emit no Changed.
  if (On == FDrawnByImage) return;
  FDrawnByImage = On;
  setAttribute(Qt::WA_TransparentForMouseEvents, On);
  update();
  emit Changed();
}

void TSampleLabel::moveEvent(QMoveEvent* Event) {
  QLabel::moveEvent(Event);
  emit Changed();
}

void TSampleLabel::showEvent(QShowEvent* Event) {
  QLabel::showEvent(Event);
  emit Changed();
}

void TSampleLabel::hideEvent(QHideEvent* Event) {
  QLabel::hideEvent(Event);
  emit Changed();
}

void TSampleLabel::DrawText(QPainter& Painter) const {
  // Drawn as the search draws its pattern, so that what the user compares is what is sought.
  platform::DrawText(Painter, QPointF(0, 0), FLook, text(), ToQColor(FLook.Font.Color));
}

void TSampleLabel::mouseMoveEvent(QMouseEvent* Event) {
  // Counted from the label's corner, not the picture's.
  const QPoint P = Event->position().toPoint();
  if (OnMouseMove)
    RunGuarded([&] { OnMouseMove(Event->buttons(), P.x(), P.y()); });
  else
    QLabel::mouseMoveEvent(Event);
}
