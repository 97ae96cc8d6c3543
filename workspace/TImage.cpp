/*
 * Paints a picture at a whole-number zoom and turns pointer positions back into picture pixels.
 * Scale() ties both directions together: painting multiplies by it and ToPicture divides by it.
 * When the scale is not 1 or the difference view is on, ShownPicture puts the sample's ink into
 * the picture, and UpdateSampleMode tells the label to stop drawing itself.
 */
#include "TImage.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "TApplication.h"
#include "TSampleLabel.h"

TImage::TImage(QWidget* Parent) : QWidget(Parent) {
  // Colour picking follows the pointer without a button held.
  setMouseTracking(true);
}

void TImage::Changed() {
  update();
}

// Zoom 3 on a screen with pixel ratio 1.5 gives 2 logical units per picture pixel; zoom 1 with
// ratio 2 gives 0.5.
double TImage::Scale() const {
  // Screen pixels, not logical units: a scaled screen must not enlarge the picture.
  return FZoom / devicePixelRatioF();
}

void TImage::FitSize() {
  const double S = Scale();
  // Rounded up so that a fractional size keeps its last column: 105 pixels at 0.5 need 52.5 units
  // and get 53.
  resize(int(std::ceil(FPictureWidth * S)), int(std::ceil(FPictureHeight * S)));
}

void TImage::SetPictureSize(int Width, int Height) {
  FPictureWidth = Width;
  FPictureHeight = Height;
  FitSize();
}

void TImage::SetZoom(int Zoom) {
  Zoom = std::clamp(Zoom, MinZoom, MaxZoom);
  if (Zoom == FZoom) return;
  FZoom = Zoom;
  FitSize();
  UpdateSampleMode();
  update();
}

QPoint TImage::ToPicture(QPointF Position) const {
  const double S = Scale();
  // Floor, not truncation: a drag can leave the control, and position -0.5 must be pixel -1, not
  // 0.
  return QPoint(int(std::floor(Position.x() / S)), int(std::floor(Position.y() / S)));
}

QPointF TImage::FromPicture(QPoint Pixel) const {
  const double S = Scale();
  return QPointF(Pixel.x() * S, Pixel.y() * S);
}

void TImage::SetSample(TSampleLabel* Sample) {
  FSample = Sample;
}

void TImage::SetDifference(bool On) {
  if (On == FDifference) return;
  FDifference = On;
  UpdateSampleMode();
  update();
}

bool TImage::DrawsSample() const {
  // isHidden() is about the label's own state, so a label whose window is not yet shown still
  // counts.
  return FSample && !FSample->isHidden() && (FDifference || Scale() != 1.0);
}

void TImage::UpdateSampleMode() {
  if (FSample) FSample->SetDrawnByImage(FDifference || Scale() != 1.0);
}

QImage TImage::ShownPicture() const {
  const QImage& Base = Picture.Image();
  if (!DrawsSample() || Base.isNull()) return Base;
  const QImage Ink = FSample->Rendering();
  if (FDifference) {
    const QImage& Reference = FReference && !FReference->Empty() ? FReference->Image() : Base;
    return MarkSampleDifference(Reference, Ink, FSample->pos(), DifferenceColor, Base);
  }
  // The painter detaches this copy before drawing, so Picture itself never receives the sample.
  QImage Shown = Base.convertToFormat(QImage::Format_RGB32);
  QPainter P(&Shown);
  P.drawImage(FSample->pos(), Ink);
  return Shown;
}

QImage MarkSampleDifference(const QImage& Screenshot, const QImage& Ink, QPoint At, QRgb Mark,
                            const QImage& Shown) {
  const QImage Shot = Screenshot.convertToFormat(QImage::Format_RGB32);
  // A null or differently sized Shown falls back to the screenshot, so one X and Y fit both images
  // in the loop.
  QImage Result =
      (Shown.size() == Shot.size() ? Shown : Shot).convertToFormat(QImage::Format_RGB32);
  const QImage Sample = Ink.convertToFormat(QImage::Format_ARGB32);
  // In picture coordinates, hence the subtraction of At for the ink: a label at x = -3 starts at
  // picture column 0 with ink column 3.
  const QRect Overlap = Result.rect().intersected(QRect(At, Sample.size()));
  for (int Y = Overlap.top(); Y <= Overlap.bottom(); ++Y) {
    const auto* InkRow = reinterpret_cast<const QRgb*>(Sample.constScanLine(Y - At.y()));
    const auto* ShotRow = reinterpret_cast<const QRgb*>(Shot.constScanLine(Y));
    auto* Row = reinterpret_cast<QRgb*>(Result.scanLine(Y));
    for (int X = Overlap.left(); X <= Overlap.right(); ++X) {
      const QRgb I = InkRow[X - At.x()];
      if (qAlpha(I) == 0) continue;
      // The mask leaves alpha out, so half-transparent ink is compared by its plain colour.
      if ((I & 0xFFFFFF) != (ShotRow[X] & 0xFFFFFF)) Row[X] = Mark;
    }
  }
  return Result;
}

void TImage::paintEvent(QPaintEvent* Event) {
  if (Picture.Empty()) return;
  QPainter Painter(this);
  const double S = Scale();
  const QImage Shown = ShownPicture();
  if (S == 1.0) {
    Painter.drawImage(0, 0, Shown);
    return;
  }
  // Only the picture pixels under the exposed area, each a block of whole pixels.
  const QRect Exposed = Event->rect();
  const QPoint First = ToPicture(Exposed.topLeft());
  // QRect's right edge is inclusive, hence the + 1. At scale 4 a right edge of 9 gives 10 / 4 =
  // 2.5, so End is 3 and pixel 2 is the last one drawn.
  const QPoint End(int(std::ceil((Exposed.right() + 1) / S)),
                   int(std::ceil((Exposed.bottom() + 1) / S)));
  const QRect Source = QRect(First, End - QPoint(1, 1)).intersected(Shown.rect());
  if (Source.isEmpty()) return;
  // Computed from whole source pixels, not from the exposed area, so a partial repaint puts each
  // block where a full one does.
  const QRectF Target(FromPicture(Source.topLeft()),
                      QSizeF(Source.width() * S, Source.height() * S));
  Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  Painter.drawImage(Target, Shown, Source);
}

void TImage::mousePressEvent(QMouseEvent* Event) {
  const QPoint P = ToPicture(Event->position());
  if (OnMouseDown)
    RunGuarded([&] { OnMouseDown(Event->button(), Event->buttons(), P.x(), P.y()); });
}

void TImage::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = ToPicture(Event->position());
  if (OnMouseMove) RunGuarded([&] { OnMouseMove(Event->buttons(), P.x(), P.y()); });
}

void TImage::mouseReleaseEvent(QMouseEvent* Event) {
  const QPoint P = ToPicture(Event->position());
  if (OnMouseUp) RunGuarded([&] { OnMouseUp(Event->button(), Event->buttons(), P.x(), P.y()); });
}

void TImage::wheelEvent(QWheelEvent* Event) {
  if (!(Event->modifiers() & Qt::ControlModifier) || !OnZoomWheel) {
    QWidget::wheelEvent(Event);
    return;
  }
  // Qt reports 120 for one wheel notch, so 240 gives two steps; the sign gives the direction.
  const int Steps = Event->angleDelta().y() / 120;
  if (Steps != 0) RunGuarded([&] { OnZoomWheel(Steps); });
  Event->accept();
}
