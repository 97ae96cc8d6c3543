// TColor (R in the low byte) to QRgb (0xAARRGGBB) and back.
#pragma once

#include <QColor>
#include <cstdint>

#include "types.h"

namespace platform {

inline QRgb ColorToRgb(funcs::TColor Color) {
  return 0xFF000000u | ((Color & 0xFFu) << 16) | (Color & 0xFF00u) | ((Color >> 16) & 0xFFu);
}

inline funcs::TColor RgbToColor(QRgb Rgb) {
  return ((Rgb >> 16) & 0xFFu) | (Rgb & 0xFF00u) | ((Rgb & 0xFFu) << 16);
}

inline QColor ColorToQColor(funcs::TColor Color) {
  return QColor::fromRgb(ColorToRgb(Color));
}

} // namespace platform
