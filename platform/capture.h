// The foreground window and copies of the screen.
#pragma once

#include <QRect>
#include <memory>

#include "bitmap.h"

namespace platform {

class TScreenCapture {
public:
  // The X11 backend on xcb, else the Qt one (whole screen where Qt can, else nothing).
  static std::unique_ptr<TScreenCapture> Create();

  virtual ~TScreenCapture() = default;
  // Outer rectangle (frame and title bar included) of the window in front, in screen
  // coordinates; the whole screen when there is none.
  virtual QRect ForegroundWindowRect();
  // That area of the screen as it shows now; parts off the screen are black.
  virtual void GrabArea(const QRect& Area, TBitmap& Out);
  // The whole screen.
  virtual QRect ScreenRect();
};

} // namespace platform
