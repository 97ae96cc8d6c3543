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

} // namespace platform
