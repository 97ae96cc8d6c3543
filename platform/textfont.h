// Text drawn the way other programs draw it: no antialiasing, full hinting, no kerning.
#pragma once

#include <QFont>

#include "types.h"

namespace platform {

// Loads our fontconfig settings (raster fonts accepted, autohint off). Call before the
// application object exists.
void InitFontConfig();
// Sets the environment the programs need before the application object exists:
// QT_ENABLE_HIGHDPI_SCALING=0, QT_QPA_PLATFORM=offscreen when ForceOffscreen, and Qt's image
// readers allowed what the engine's bounds allow (AllowBoundedImages).
void PrepareEnvironment(bool ForceOffscreen);

// round(Points x logical DPI of the primary screen / 72).
int PointsToPixels(int Points);
// The one conversion used by the search and by the sample label.
QFont MakeQFont(const funcs::TSFont& Font);

} // namespace platform
