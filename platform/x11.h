#pragma once

namespace platform {

// True when the application runs on X11 with a live connection (not under offscreen).
bool IsX11();

// The one place that decides whether the X11 backends (hot key, capture) run: on X11, unless
// BREVANT_NO_X11 is set (tests use it to run the plain backends under a real X server).
bool UseX11Backends();

// Waits until the X server has handled every request sent so far (a round trip); nothing off
// X11.
void SyncWithServer();

// Whether an X server answers on the display Name (null: $DISPLAY), asked with xcb before any
// application object exists: Qt's xcb platform aborts the process when it cannot connect.
bool X11DisplayReachable(const char* Name = nullptr);

// A Wayland desktop: XDG_SESSION_TYPE=wayland or WAYLAND_DISPLAY set.
bool IsWaylandSession();

// True when the X server is XWayland, which sees only the windows of X11 programs.
bool IsXWayland();

// The one place that decides whether the desktop portal backs the capture and the global
// shortcut: in a Wayland session on a real platform (the offscreen one only when a program
// allows it with AllowPortalOffscreen). BREVANT_PORTAL=1 or =0 decides instead (tests).
bool UsePortalBackends();

// brevant-find reads the screen through the portal also when it runs offscreen.
void AllowPortalOffscreen();

} // namespace platform
