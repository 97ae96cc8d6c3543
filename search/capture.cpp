#include <cstdlib>

#include "bitmap.h"
#include "capture.h"
#include "clipboard.h"
#include "find.h"

namespace funcs {

TCaptureResult CaptureActiveWindow(platform::TBitmap& B) {
  std::unique_ptr<platform::TScreenCapture> Capture = platform::TScreenCapture::Create();
  const std::optional<QRect> Known = Capture->KnownForegroundWindow();
  const QRect Window = Known ? *Known : Capture->ScreenRect();
  const int W = std::abs(Window.width()), H = std::abs(Window.height());
  B.SetSize(0, 0); // nothing of an earlier picture stays
  B.SetWidth(W);
  B.SetHeight(H);
  // The bitmap keeps its size and drawing settings; what cannot be grabbed stays black.
  platform::TBitmap Grab;
  Capture->GrabArea(QRect(Window.x(), Window.y(), W, H), Grab);
  B.Canvas().Draw(0, 0, Grab);
  return {Known.has_value(), Capture->OnlyX11Windows()};
}

TCaptureResult CopyActiveWindowToClipboard() {
  platform::TBitmap Bitmap;
  const TCaptureResult Result = CaptureActiveWindow(Bitmap);
  platform::PutBitmapOnClipboard(Bitmap);
  return Result;
}

} // namespace funcs
