#pragma once

namespace platform {

// True when the application runs on X11 with a live connection (not under offscreen).
bool IsX11();

} // namespace platform
