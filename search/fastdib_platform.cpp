// The pixel image's readers that need the platform: the clipboard and platform bitmaps.
#include <bit>
#include <cstring>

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
      ReadBmpOrDibBytes(*Bytes, Read);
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
  // The display's format: 32 bits with 8-8-8 masks, bottom-up.
  Allocate(W, H, 0);
  for (int Y = 0; Y < H; ++Y) {
    const auto* Src = reinterpret_cast<const std::uint32_t*>(Image.constScanLine(Y));
    std::uint8_t* Dst = RowPtr(H - 1 - Y);
    // A QImage row lies in memory as bytes B, G, R, 0xFF; the fourth byte is cleared.
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(Dst, Src, std::size_t(W) * 4);
      for (int X = 0; X < W; ++X)
        Dst[4 * X + 3] = 0;
      continue;
    }
    for (int X = 0; X < W; ++X) {
      const std::uint32_t P = Src[X] & 0x00FFFFFFu;
      Dst[4 * X] = std::uint8_t(P);
      Dst[4 * X + 1] = std::uint8_t(P >> 8);
      Dst[4 * X + 2] = std::uint8_t(P >> 16);
      Dst[4 * X + 3] = 0;
    }
  }
}

} // namespace funcs
