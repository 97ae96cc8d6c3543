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

bool ClipboardBitmap(TBitmap& Out) {
  QClipboard* Board = Clipboard();
  if (!Board) return false;
  QImage Image = Board->image();
  if (Image.isNull() || Image.width() == 0 || Image.height() == 0) return false;
  Out.SetImage(Image);
  return true;
}

} // namespace platform
