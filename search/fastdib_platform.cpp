// The pixel image's readers that need the platform: the clipboard and platform bitmaps.
#include <bit>
#include <cstring>
#include <memory>

#include "bitmap.h"
#include "clipboard.h"
#include "dib_reader.h"
#include "fastdib.h"

namespace funcs {

bool TFastDIB::ReadClipboardDib() {
  TFastDIB Read;
  bool Parsed = false;
  // One read, within one deadline, for both forms.
  platform::TClipboardRead Clipboard;
  // Another program's BMP goes through our own reader. One it refuses may still be a picture
  // Qt can read; that, and every other picture, comes as an image.
  if (std::optional<std::vector<std::uint8_t>> Bytes = Clipboard.BmpBytes()) {
    try {
      // The picture keeps its pixels in the bytes the clipboard gave, when they can serve.
      auto Held = std::make_shared<const std::vector<std::uint8_t>>(std::move(*Bytes));
      ReadBmpOrDibBytesInPlace(*Held, Held, Read);
      Parsed = true;
    } catch (const EBitmapError&) {
    }
  }
  if (!Parsed) {
    // Qt's image straight into the pixel image: the same pixels a 32-bit DIB would carry,
    // without building one.
    platform::TBitmap Bitmap;
    if (!Clipboard.Bitmap(Bitmap)) return false;
    try {
      Read.CopyFromBitmap(Bitmap);
    } catch (const EBitmapError&) {
      return false; // beyond what a pixel image may hold: no picture for the engine
    }
  }
  if (Read.Width() == 0 || Read.Height() == 0) return false;
  *this = std::move(Read);
  return true;
}

void TFastDIB::CopyFromBitmap(const platform::TBitmap& Bitmap) {
  if (Bitmap.Empty()) {
    *this = TFastDIB();
    return;
  }
  const QImage& Image = Bitmap.Image();
  const int W = Image.width(), H = Image.height();
  // A QImage row lies in memory as bytes B, G, R, 0xFF: the display's format (32 bits with 8-8-8
  // masks, which leave the fourth byte out), top row first. The image is shared, not copied: a
  // copy of it keeps the pixels alive, and Qt copies them should the bitmap be drawn on later.
  if (std::endian::native == std::endian::little && Image.format() == QImage::Format_RGB32 &&
      Image.bytesPerLine() == qsizetype(W) * 4) {
    auto Kept = std::make_shared<const QImage>(Image);
    const std::uint8_t* Bits = Kept->constBits();
    AdoptPixels(W, H, 0, Bits, std::move(Kept), true);
    return;
  }
  AllocateForOverwrite(W, H, 0);
  for (int Y = 0; Y < H; ++Y) {
    const QRgb* Src = reinterpret_cast<const QRgb*>(Image.constScanLine(Y));
    std::uint8_t* Dst = RowPtr(H - 1 - Y);
    for (int X = 0; X < W; ++X) {
      const QRgb P = Src[X];
      Dst[4 * X] = std::uint8_t(qBlue(P));
      Dst[4 * X + 1] = std::uint8_t(qGreen(P));
      Dst[4 * X + 2] = std::uint8_t(qRed(P));
      Dst[4 * X + 3] = 0;
    }
  }
}

} // namespace funcs
