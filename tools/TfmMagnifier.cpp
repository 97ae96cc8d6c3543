/*
 * Draws an enlarged patch of the screenshot around the pointer. A pointer move goes through
 * ShowAt, which remembers window and position, to Refresh, which hands the picture to the view for
 * repainting. A change of zoom enters at Refresh and reuses the remembered position.
 */
#include "TfmMagnifier.h"

#include <QLabel>
#include <QPainter>
#include <QSpinBox>

#include "TImage.h"
#include "TfmChild.h"
#include "ToolSupport.h"

// Factor must be above 0, since painting divides by it; the zoom box supplies 4 to 16. QImage
// shares its pixels, so storing the picture on each move is cheap.
void TMagnifierView::Show(const QImage& Picture, QPoint Centre, int Factor) {
  FPicture = Picture;
  FCentre = Centre;
  FFactor = Factor;
  update();
}

void TMagnifierView::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.fillRect(rect(), palette().window());
  // The starting centre of -1,-1 is outside any picture, so just the background shows until a
  // first position arrives.
  if (FPicture.isNull() || !FPicture.valid(FCentre)) return;
  // Whole pixels around the centre, the centre pixel in the middle cell.
  const int Columns = width() / FFactor | 1;
  // The division comes first, then | 1 makes the count odd: 181 / 8 = 22 becomes 23, so row 11 has
  // 11 rows on either side. The widget's edge clips the surplus.
  const int Rows = height() / FFactor | 1;
  const QPoint First(FCentre.x() - Columns / 2, FCentre.y() - Rows / 2);
  for (int Row = 0; Row < Rows; ++Row)
    for (int Col = 0; Col < Columns; ++Col) {
      const QPoint Pixel = First + QPoint(Col, Row);
      // Near the picture's border, cells without a pixel keep the background.
      if (!FPicture.valid(Pixel)) continue;
      P.fillRect(Col * FFactor, Row * FFactor, FFactor, FFactor, QColor(FPicture.pixel(Pixel)));
    }
  P.setPen(QColor(128, 128, 128));
  for (int Col = 0; Col <= Columns; ++Col)
    P.drawLine(Col * FFactor, 0, Col * FFactor, Rows * FFactor);
  for (int Row = 0; Row <= Rows; ++Row)
    P.drawLine(0, Row * FFactor, Columns * FFactor, Row * FFactor);
  // Drawn after the grid, which would otherwise cover the red square.
  P.setPen(Qt::red);
  P.drawRect((Columns / 2) * FFactor, (Rows / 2) * FFactor, FFactor, FFactor);
}

TfmMagnifier::TfmMagnifier(QWidget* Parent)
    : QWidget(Parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("fmMagnifier"));
  setAccessibleName(tr("Magnifier"));
  setWindowTitle(tr("Magnifier"));
  setFont(ToolFont(font()));
  setFixedSize(225, 225);
  move(392, 440);

  lbMagnification = Named(new QLabel(tr("Zoom:"), this), "lbMagnification", tr("Zoom:"));
  lbMagnification->move(8, 11);
  lbMagnification->adjustSize();
  seMagnification = Named(new QSpinBox(this), "seMagnification", tr("Zoom:"));
  seMagnification->setRange(MinFactor, MaxFactor);
  seMagnification->setValue(8);
  seMagnification->setSuffix(QStringLiteral("x"));
  seMagnification->setGeometry(48, 8, 57, 22);
  lbMagnification->setBuddy(seMagnification);
  pbMagnified = Named(new TMagnifierView(this), "pbMagnified", "Magnified pixels");
  pbMagnified->setGeometry(8, 36, 209, 181);
  SetToolTips({
      {seMagnification, tr("Screen pixels per picture pixel")},
      {pbMagnified, tr("The pixels around the pointer; the red square is the one under it")},
  });
  // Connected after the starting value is set and the view exists, so Refresh does not run during
  // construction.
  connect(seMagnification, &QSpinBox::valueChanged, this, [this] { Refresh(); });
  ScaleDesign(this);
}

void TfmMagnifier::Watch(TfmChild* Window) {
  connect(Window, &TfmChild::ImagePointerMoved, this,
          [this, Window](int X, int Y) { ShowAt(Window, X, Y); });
}

void TfmMagnifier::ShowAt(TfmChild* Window, int X, int Y) {
  FWindow = Window;
  FAt = QPoint(X, Y);
  Refresh();
}

void TfmMagnifier::Refresh() {
  // FWindow is a QPointer and turns null when the screenshot window is destroyed, so a later zoom
  // change is harmless.
  if (!isVisible() || !FWindow) return;
  pbMagnified->Show(FWindow->Image->ShownPicture(), FAt, seMagnification->value());
}
