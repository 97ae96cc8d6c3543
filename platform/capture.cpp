#include "capture.h"

namespace platform {

std::unique_ptr<TScreenCapture> TScreenCapture::Create() {
  return std::make_unique<TScreenCapture>();
}
QRect TScreenCapture::ForegroundWindowRect() {
  return {};
}
void TScreenCapture::GrabArea(const QRect&, TBitmap& Out) {
  Out = TBitmap();
}
QRect TScreenCapture::ScreenRect() {
  return {};
}

} // namespace platform
