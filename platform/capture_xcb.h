// The X11 backend of the screen capture (for capture.cpp only).
#pragma once

#include "capture.h"

namespace platform {

// Needs a live X11 connection (IsX11()).
std::unique_ptr<TScreenCapture> CreateXcbScreenCapture();

} // namespace platform
