/*
 * Tells which display system the process runs under and which backends serve it. The X11 checks go
 * through IsX11, which asks the application object anew on each call, so they answer false before
 * it exists. X11DisplayReachable and IsWaylandSession work without that object. Only
 * PortalOffscreen is kept between calls.
 */
#include "x11.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

#include "xcb_util.h"

namespace platform {

namespace {

bool PortalOffscreen = false;

} // namespace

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
  // The answer itself is dropped: X handles a connection's requests in order, so its arrival shows
  // the earlier ones are done.
  auto Reply = xcb::Hold(xcb_get_input_focus_reply(Conn, xcb_get_input_focus(Conn), nullptr));
}

bool X11DisplayReachable(const char* Name) {
  if (!Name) Name = std::getenv("DISPLAY");
  // No name: no display, as for Qt.
  if (!Name || !*Name) return false;
  // xcb_connect returns an object even when it fails, so the error is asked for separately and the
  // object is released either way.
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> Connection(
      xcb_connect(Name, nullptr), &xcb_disconnect);
  return Connection && !xcb_connection_has_error(Connection.get());
}

bool IsWaylandSession() {
  return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool IsXWayland() {
  if (!IsX11()) return false;
  xcb_connection_t* Conn =
      qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  static constexpr char Name[] = "XWAYLAND";
  auto Reply = xcb::Hold(xcb_query_extension_reply(
      Conn, xcb_query_extension(Conn, std::uint16_t(std::strlen(Name)), Name), nullptr));
  return Reply && Reply->present;
}

bool UsePortalBackends() {
  const QByteArray Forced = qgetenv("BREVANT_PORTAL");
  // Only exactly "1" or "0" decides; unset, empty or "yes" falls through to the session check.
  if (Forced == "1") return true;
  if (Forced == "0") return false;
  if (!IsWaylandSession()) return false;
  // With no application yet the platform counts as real, so in a Wayland session true can turn
  // false once an offscreen application exists.
  return PortalOffscreen || !qGuiApp ||
         QGuiApplication::platformName() != QLatin1String("offscreen");
}

void AllowPortalOffscreen() {
  PortalOffscreen = true;
}

} // namespace platform
