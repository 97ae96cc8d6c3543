#include "x11.h"

#include <QGuiApplication>

namespace platform {

bool IsX11() {
  if (!qGuiApp) return false;
  // Under offscreen the interface exists too, with no connection behind it.
  auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return X11 && X11->connection();
}

bool UseX11Backends() {
  return IsX11() && qEnvironmentVariableIsEmpty("BREVANT_NO_X11");
}

} // namespace platform
