#include "capture_portal.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QUrl>
#include <optional>
#include <stdexcept>

#include "capture_xcb.h"
#include "portal.h"
#include "x11.h"

namespace platform {

namespace {

// The desktop may first ask the user whether we may read the screen.
constexpr int ScreenshotTimeoutMs = 30000;

std::runtime_error CaptureError(const QString& Why) {
  return std::runtime_error(QCoreApplication::translate("platform", "cannot capture the screen: %1")
                                .arg(Why)
                                .toStdString());
}

QImage ReadPortalPicture(const QString& Uri) {
  const QUrl Url(Uri);
  if (!Url.isLocalFile())
    throw CaptureError(
        QCoreApplication::translate("platform", "the screenshot portal returned no file (%1)")
            .arg(Uri));
  const QString Path = Url.toLocalFile();
  QImageReader Reader(Path);
  const QImage Picture = Reader.read();
  if (Picture.isNull())
    throw CaptureError(QCoreApplication::translate(
                           "platform", "cannot read the screenshot portal's picture %1: %2")
                           .arg(Path, Reader.errorString()));
  return Picture.convertToFormat(QImage::Format_RGB32);
}

class TScreenCapturePortal final : public TScreenCapture {
public:
  TScreenCapturePortal() {
    if (UseX11Backends()) FX11 = CreateXcbScreenCapture();
  }

  QRect ScreenRect() override {
    if (!TakeShot()) throw *FMissing;
    return FShot.rect();
  }

  QRect ForegroundWindowRect() override { return KnownForegroundWindow().value_or(ScreenRect()); }

  // Only X11 programs' windows are known, through XWayland; a Wayland program's is not.
  std::optional<QRect> KnownForegroundWindow() override {
    if (!FX11) return std::nullopt;
    FX11Window = FX11->KnownForegroundWindow();
    if (!FX11Window || !TakeShot()) return FX11Window;
    // On a scaled output the portal's picture has more pixels than XWayland's screen.
    const QSize X11Size = FX11->ScreenRect().size(), ShotSize = FShot.size();
    const QRect& Window = *FX11Window;
    if (X11Size.isEmpty() || X11Size == ShotSize) return Window;
    const double Sx = double(ShotSize.width()) / X11Size.width();
    const double Sy = double(ShotSize.height()) / X11Size.height();
    return QRect(
        QPoint(qRound(Window.left() * Sx), qRound(Window.top() * Sy)),
        QPoint(qRound((Window.right() + 1) * Sx) - 1, qRound((Window.bottom() + 1) * Sy) - 1));
  }

  void GrabArea(const QRect& Area, TBitmap& Out) override {
    if (Area.isEmpty()) {
      Out.SetSize(0, 0);
      return;
    }
    if (TakeShot()) {
      Out.SetImage(CopyScreenArea(FShot, QPoint(0, 0), Area));
      return;
    }
    // Without the portal X11 may still see the X11 program in front: that window, nothing
    // more. A rootless XWayland (sway's, say) reads it black too: no picture then.
    if (!FX11Window || Area != *FX11Window) throw *FMissing;
    FX11->GrabArea(Area, Out);
    if (Out.Empty() || AllBlack(Out.Image())) throw *FMissing;
    FOnlyX11Windows = true;
  }

  bool OnlyX11Windows() const override { return FOnlyX11Windows; }

private:
  // One picture per capture: the rectangles asked for and the pixels come from the same one.
  // False when there is no portal (FMissing says so); a portal that fails throws.
  bool TakeShot() {
    if (!FShot.isNull()) return true;
    if (FMissing) return false;
    const TPortalResponse R = PortalRequestAndWait(
        QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"),
        {QString(),
         QVariantMap{{QStringLiteral("interactive"), false}, {QStringLiteral("modal"), false}}},
        ScreenshotTimeoutMs);
    switch (R.Status) {
    case TPortalResponse::Ok:
      break;
    case TPortalResponse::Missing:
      FMissing = CaptureError(
          QCoreApplication::translate(
              "platform", "the screenshot portal (org.freedesktop.portal.Screenshot) is not "
                          "available: %1; on a Wayland desktop X11 sees only the windows of X11 "
                          "programs and the rest of the screen as black")
              .arg(R.Error));
      return false;
    case TPortalResponse::Refused:
      throw CaptureError(
          QCoreApplication::translate("platform", "the screenshot portal refused: %1")
              .arg(R.Error));
    case TPortalResponse::TimedOut:
      throw CaptureError(
          QCoreApplication::translate("platform", "the screenshot portal gave %1").arg(R.Error));
    }
    FShot = ReadPortalPicture(R.Results.value(QStringLiteral("uri")).toString());
    return true;
  }

  std::unique_ptr<TScreenCapture> FX11;
  std::optional<QRect> FX11Window; // as XWayland has it
  QImage FShot;
  std::optional<std::runtime_error> FMissing;
  bool FOnlyX11Windows = false;
};

} // namespace

std::unique_ptr<TScreenCapture> CreatePortalScreenCapture() {
  return std::make_unique<TScreenCapturePortal>();
}

} // namespace platform
