#include "TImage.h"

#include <QMouseEvent>

TImage::TImage(QWidget* Parent) : QWidget(Parent) {}
void TImage::paintEvent(QPaintEvent*) {}
void TImage::mousePressEvent(QMouseEvent*) {}
void TImage::mouseMoveEvent(QMouseEvent*) {}
void TImage::mouseReleaseEvent(QMouseEvent*) {}
