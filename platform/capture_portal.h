// The screenshot portal backend of the screen capture (for capture.cpp only).
#pragma once

#include "capture.h"

namespace platform {

// Reads the screen through org.freedesktop.portal.Screenshot; the window in front comes from
// X11 where Qt runs on it (XWayland knows the windows of X11 programs only).
std::unique_ptr<TScreenCapture> CreatePortalScreenCapture();

} // namespace platform
