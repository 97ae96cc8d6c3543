// The picture wayland_show_pattern shows: no two places of it alike.
#pragma once

#include <QImage>

namespace waylandtest {

inline QImage PatternPicture() {
  QImage Picture(240, 160, QImage::Format_RGB32);
  for (int Y = 0; Y < Picture.height(); ++Y)
    for (int X = 0; X < Picture.width(); ++X)
      Picture.setPixel(X, Y, qRgb(X & 0xFF, Y & 0xFF, ((X >> 8) * 64 + (X ^ Y) * 3) & 0xFF));
  return Picture;
}

} // namespace waylandtest
