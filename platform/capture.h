// The foreground window and copies of the screen.
#pragma once

#include <QRect>
#include <memory>
#include <optional>

#include "bitmap.h"

namespace platform {

class TScreenCapture {
public:
  // The portal backend on a Wayland desktop, the X11 backend on xcb, else the Qt one (whole
  // screen where Qt can, else nothing).
  static std::unique_ptr<TScreenCapture> Create();

  virtual ~TScreenCapture() = default;
  // Outer rectangle (frame and title bar included) of the window in front, in screen
  // coordinates; the whole screen when there is none.
  virtual QRect ForegroundWindowRect();
  // The same, or none where the window in front cannot be known (a Wayland program's): then
  // the caller takes the whole screen and says so.
  virtual std::optional<QRect> KnownForegroundWindow();
  // That area of the screen as it shows now; parts off the screen are black.
  virtual void GrabArea(const QRect& Area, TBitmap& Out);
  // The whole screen.
  virtual QRect ScreenRect();
  // True when the last grab was X11's on a Wayland desktop (no portal there): only X11
  // programs' windows are in it, the rest is black.
  virtual bool OnlyX11Windows() const { return false; }
};

// Area of a picture of the screen whose top left corner is at Origin, in a new picture of
// Area's size; what lies outside it stays black.
QImage CopyScreenArea(const QImage& Screen, const QPoint& Origin, const QRect& Area);

// Every pixel black (what X11 on a Wayland desktop reads where no X11 program is).
bool AllBlack(const QImage& Picture);

} // namespace platform
