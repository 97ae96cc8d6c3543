#include "x11.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

#include "xcb_util.h"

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

void SyncWithServer() {
  if (!IsX11()) return;
  xcb_connection_t* Conn =
      qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  xcb_flush(Conn);
  auto Reply = xcb::Hold(xcb_get_input_focus_reply(Conn, xcb_get_input_focus(Conn), nullptr));
}

} // namespace platform
