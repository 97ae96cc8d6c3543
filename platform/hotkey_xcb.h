// The X11 backend of the global hot keys (for hotkey.cpp only).
#pragma once

#include "hotkey.h"

namespace platform {

// Needs a live X11 connection (IsX11()).
std::unique_ptr<THotKeys> CreateXcbHotKeys();

} // namespace platform
