#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <stdexcept>

#include "x11.h"

namespace platform {

namespace {

QClipboard* Clipboard() {
  return qGuiApp ? QGuiApplication::clipboard() : nullptr;
}

void Put32(std::vector<std::uint8_t>& Out, std::size_t At, std::uint32_t V) {
  for (int i = 0; i < 4; ++i)
    Out[At + i] = std::uint8_t(V >> (8 * i));
}

// A bare 32-bit DIB: 40-byte header, no masks (BI_RGB), rows bottom-up, bytes B, G, R, 0.
std::vector<std::uint8_t> ImageToDib(const QImage& Source) {
  const QImage Image = Source.convertToFormat(QImage::Format_RGB32);
  const std::size_t W = std::size_t(Image.width()), H = std::size_t(Image.height());
  const std::size_t Header = 40, Stride = W * 4;
  std::vector<std::uint8_t> Dib(Header + Stride * H, 0);
  Put32(Dib, 0, 40);
  Put32(Dib, 4, std::uint32_t(W));
  Put32(Dib, 8, std::uint32_t(H));
  Dib[12] = 1;  // planes
  Dib[14] = 32; // bits per pixel
  Put32(Dib, 20, std::uint32_t(Stride * H));
  for (std::size_t Y = 0; Y < H; ++Y) {
    const auto* Src = reinterpret_cast<const QRgb*>(Image.constScanLine(int(Y)));
    std::uint8_t* Dst = Dib.data() + Header + (H - 1 - Y) * Stride;
    for (std::size_t X = 0; X < W; ++X) {
      QRgb P = Src[X];
      Dst[4 * X] = std::uint8_t(qBlue(P));
      Dst[4 * X + 1] = std::uint8_t(qGreen(P));
      Dst[4 * X + 2] = std::uint8_t(qRed(P));
    }
  }
  return Dib;
}

} // namespace

void PutBitmapOnClipboard(const TBitmap& Bitmap) {
  QClipboard* Board = Clipboard();
  if (!Board) throw std::runtime_error("Cannot open clipboard");
  // setImage replaces every format the clipboard held; an empty bitmap leaves it empty.
  if (Bitmap.Empty())
    Board->clear();
  else
    Board->setImage(Bitmap.Image());
  // On X11 taking the selection can fail (another client raced us); then nothing is ours.
  if (!Bitmap.Empty() && IsX11() && !Board->ownsClipboard())
    throw std::runtime_error("Cannot open clipboard");
}

std::optional<std::vector<std::uint8_t>> ClipboardBmpBytes() {
  QClipboard* Board = Clipboard();
  if (!Board) return std::nullopt;
  const QMimeData* Data = Board->mimeData();
  if (!Data || !Data->hasFormat("image/bmp")) return std::nullopt;
  const QByteArray Bytes = Data->data("image/bmp");
  if (Bytes.isEmpty()) return std::nullopt;
  const auto* First = reinterpret_cast<const std::uint8_t*>(Bytes.constData());
  return std::vector<std::uint8_t>(First, First + Bytes.size());
}

std::optional<std::vector<std::uint8_t>> ClipboardDibBytes() {
  if (auto Bytes = ClipboardBmpBytes()) return Bytes;
  QClipboard* Board = Clipboard();
  if (!Board) return std::nullopt;
  QImage Image = Board->image();
  if (Image.isNull() || Image.width() == 0 || Image.height() == 0) return std::nullopt;
  return ImageToDib(Image);
}

bool ClipboardBitmap(TBitmap& Out) {
  QClipboard* Board = Clipboard();
  if (!Board) return false;
  QImage Image = Board->image();
  if (Image.isNull() || Image.width() == 0 || Image.height() == 0) return false;
  Out.SetImage(Image);
  return true;
}

} // namespace platform
