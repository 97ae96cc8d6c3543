/*
 * Picks a screen capture backend and supplies the Qt fallback that the others derive from. The
 * fallback treats the primary screen as both the whole screen and the front window. Its grab reads
 * just the part of the area on that screen, then CopyScreenArea sets that part into a black
 * picture of the full size asked for.
 */
#include "capture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <stdexcept>

#include "capture_portal.h"
#include "capture_xcb.h"
#include "x11.h"

namespace platform {

// The order matters: both tests can hold at once, and the portal backend then uses X11 itself.
std::unique_ptr<TScreenCapture> TScreenCapture::Create() {
  if (UsePortalBackends()) return CreatePortalScreenCapture();
  if (UseX11Backends()) return CreateXcbScreenCapture();
  return std::make_unique<TScreenCapture>();
}

// Without a window system to ask, the whole screen is the window in front.
QRect TScreenCapture::ForegroundWindowRect() {
  return ScreenRect();
}

std::optional<QRect> TScreenCapture::KnownForegroundWindow() {
  return ForegroundWindowRect();
}

void TScreenCapture::GrabArea(const QRect& Area, TBitmap& Out) {
  QScreen* Screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
  if (!Screen || Area.isEmpty()) {
    Out.SetSize(0, 0);
    return;
  }
  // grabWindow takes offsets within the screen: with the screen at x 1920, an area at x 2000 is
  // grabbed from 80.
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
  Grab.setDevicePixelRatio(1.0);
  Out.SetImage(CopyScreenArea(Grab, Visible.topLeft(), Area));
}

QRect TScreenCapture::ScreenRect() {
  QScreen* Screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
  return Screen ? Screen->geometry() : QRect();
}

QImage CopyScreenArea(const QImage& Screen, const QPoint& Origin, const QRect& Area) {
  QImage Whole(Area.size(), QImage::Format_RGB32);
  // An empty Area also gives a null image, so callers rule it out first.
  if (Whole.isNull())
    throw std::runtime_error(
        QCoreApplication::translate("platform", "Bitmap is too large").toStdString());
  Whole.fill(Qt::black);
  const QRect Visible = Area & QRect(Origin, Screen.size());
  if (Visible.isEmpty()) return Whole;
  QPainter Painter(&Whole);
  Painter.setCompositionMode(QPainter::CompositionMode_Source);
  // For a screen at (0, 0), an Area at (-10, 20) is drawn from source (0, 20) to (10, 0).
  Painter.drawImage(Visible.topLeft() - Area.topLeft(), Screen, Visible.translated(-Origin));
  return Whole;
}

// Alpha is ignored, and a null picture counts as black.
bool AllBlack(const QImage& Picture) {
  const QImage Rgb = Picture.convertToFormat(QImage::Format_RGB32);
  for (int Y = 0; Y < Rgb.height(); ++Y) {
    const auto* Row = reinterpret_cast<const QRgb*>(Rgb.constScanLine(Y));
    for (int X = 0; X < Rgb.width(); ++X)
      if ((Row[X] & 0xFFFFFF) != 0) return false;
  }
  return true;
}

} // namespace platform
