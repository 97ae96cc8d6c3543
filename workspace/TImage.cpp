#include "TImage.h"

#include <QMouseEvent>
#include <QPainter>

#include "TApplication.h"

TImage::TImage(QWidget* Parent) : QWidget(Parent) {
  // Colour picking follows the pointer without a button held.
  setMouseTracking(true);
}

void TImage::paintEvent(QPaintEvent*) {
  if (Picture.Empty()) return;
  QPainter Painter(this);
  Painter.drawImage(0, 0, Picture.Image());
}

void TImage::mousePressEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  if (OnMouseDown)
    RunGuarded([&] { OnMouseDown(Event->button(), Event->buttons(), P.x(), P.y()); });
}

void TImage::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  if (OnMouseMove) RunGuarded([&] { OnMouseMove(Event->buttons(), P.x(), P.y()); });
}

void TImage::mouseReleaseEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  if (OnMouseUp) RunGuarded([&] { OnMouseUp(Event->button(), Event->buttons(), P.x(), P.y()); });
}
