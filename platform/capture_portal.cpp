#include "capture_portal.h"

#include <QFile>
#include <QImageReader>
#include <QUrl>
#include <stdexcept>

#include "capture_xcb.h"
#include "portal.h"
#include "x11.h"

namespace platform {

namespace {

// The desktop may first ask the user whether we may read the screen.
constexpr int ScreenshotTimeoutMs = 30000;

std::runtime_error CaptureError(const QString& Why) {
  return std::runtime_error(("cannot capture the screen: " + Why).toStdString());
}

QImage ReadPortalPicture(const QString& Uri) {
  const QUrl Url(Uri);
  if (!Url.isLocalFile())
    throw CaptureError(QStringLiteral("the screenshot portal returned no file (%1)").arg(Uri));
  const QString Path = Url.toLocalFile();
  QImageReader Reader(Path);
  const QImage Picture = Reader.read();
  if (Picture.isNull())
    throw CaptureError(QStringLiteral("cannot read the screenshot portal's picture %1: %2")
                           .arg(Path, Reader.errorString()));
  return Picture.convertToFormat(QImage::Format_RGB32);
}

class TScreenCapturePortal final : public TScreenCapture {
public:
  TScreenCapturePortal() {
    if (UseX11Backends()) FX11 = CreateXcbScreenCapture();
  }

  QRect ScreenRect() override { return Shot().rect(); }

  QRect ForegroundWindowRect() override { return KnownForegroundWindow().value_or(ScreenRect()); }

  // Only X11 programs' windows are known, through XWayland; a Wayland program's is not.
  std::optional<QRect> KnownForegroundWindow() override {
    if (!FX11) return std::nullopt;
    std::optional<QRect> Window = FX11->KnownForegroundWindow();
    if (!Window) return std::nullopt;
    // On a scaled output the portal's picture has more pixels than XWayland's screen.
    const QSize X11Size = FX11->ScreenRect().size(), ShotSize = Shot().size();
    if (X11Size.isEmpty() || X11Size == ShotSize) return Window;
    const double Sx = double(ShotSize.width()) / X11Size.width();
    const double Sy = double(ShotSize.height()) / X11Size.height();
    return QRect(
        QPoint(qRound(Window->left() * Sx), qRound(Window->top() * Sy)),
        QPoint(qRound((Window->right() + 1) * Sx) - 1, qRound((Window->bottom() + 1) * Sy) - 1));
  }

  void GrabArea(const QRect& Area, TBitmap& Out) override {
    if (Area.isEmpty()) {
      Out.SetSize(0, 0);
      return;
    }
    Out.SetImage(CopyScreenArea(Shot(), QPoint(0, 0), Area));
  }

private:
  // One picture per capture: the rectangles asked for and the pixels come from the same one.
  const QImage& Shot() {
    if (!FShot.isNull()) return FShot;
    const TPortalResponse R = PortalRequestAndWait(
        QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"),
        {QString(),
         QVariantMap{{QStringLiteral("interactive"), false}, {QStringLiteral("modal"), false}}},
        ScreenshotTimeoutMs);
    switch (R.Status) {
    case TPortalResponse::Ok:
      break;
    case TPortalResponse::Missing:
      throw CaptureError(
          QStringLiteral("the screenshot portal (org.freedesktop.portal.Screenshot) is not "
                         "available: %1; on a Wayland desktop X11 sees only the windows of X11 "
                         "programs and the rest of the screen as black")
              .arg(R.Error));
    case TPortalResponse::Refused:
      throw CaptureError(QStringLiteral("the screenshot portal refused: %1").arg(R.Error));
    case TPortalResponse::TimedOut:
      throw CaptureError(QStringLiteral("the screenshot portal gave %1").arg(R.Error));
    }
    FShot = ReadPortalPicture(R.Results.value(QStringLiteral("uri")).toString());
    return FShot;
  }

  std::unique_ptr<TScreenCapture> FX11;
  QImage FShot;
};

} // namespace

std::unique_ptr<TScreenCapture> CreatePortalScreenCapture() {
  return std::make_unique<TScreenCapturePortal>();
}

} // namespace platform
