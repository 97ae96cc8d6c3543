#include "capture.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include "capture_xcb.h"
#include "x11.h"

namespace platform {

std::unique_ptr<TScreenCapture> TScreenCapture::Create() {
  if (UseX11Backends()) return CreateXcbScreenCapture();
  return std::make_unique<TScreenCapture>();
}

// Without a window system to ask, the whole screen is the window in front.
QRect TScreenCapture::ForegroundWindowRect() {
  return ScreenRect();
}

void TScreenCapture::GrabArea(const QRect& Area, TBitmap& Out) {
  QScreen* Screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
  if (!Screen || Area.isEmpty()) {
    Out.SetSize(0, 0);
    return;
  }
  const QRect Geometry = Screen->geometry();
  const QRect Visible = Area & Geometry;
  QImage Grab;
  if (!Visible.isEmpty())
    Grab = Screen
               ->grabWindow(0, Visible.x() - Geometry.x(), Visible.y() - Geometry.y(),
                            Visible.width(), Visible.height())
               .toImage();
  if (Grab.isNull()) {
    Out.SetSize(0, 0);
    return;
  }
  // What lies off the screen stays black.
  QImage Whole(Area.size(), QImage::Format_RGB32);
  Whole.fill(Qt::black);
  {
    QPainter Painter(&Whole);
    Painter.setCompositionMode(QPainter::CompositionMode_Source);
    Grab.setDevicePixelRatio(1.0);
    Painter.drawImage(Visible.topLeft() - Area.topLeft(), Grab,
                      QRect(QPoint(0, 0), Visible.size()));
  }
  Out.SetImage(Whole);
}

QRect TScreenCapture::ScreenRect() {
  QScreen* Screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
  return Screen ? Screen->geometry() : QRect();
}

} // namespace platform
