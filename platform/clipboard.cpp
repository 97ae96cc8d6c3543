#include "clipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <stdexcept>

#include "clipboard_xcb.h"
#include "fastdib.h"
#include "picture_file.h"
#include "x11.h"

namespace platform {

namespace {

QClipboard* Clipboard() {
  return qGuiApp ? QGuiApplication::clipboard() : nullptr;
}

bool IsBmpType(const QString& Type) {
  return Type.compare(QLatin1String("image/bmp"), Qt::CaseInsensitive) == 0 ||
         Type.compare(QLatin1String("image/x-bmp"), Qt::CaseInsensitive) == 0 ||
         Type.compare(QLatin1String("image/x-ms-bmp"), Qt::CaseInsensitive) == 0;
}

// The picture formats to try, in order: PNG first (lossless, what most programs offer), then
// BMP and the others Qt decodes as offered.
QStringList PictureTypes(const QStringList& Offered) {
  QStringList Readable;
  for (const QByteArray& Type : QImageReader::supportedMimeTypes())
    Readable << QString::fromLatin1(Type);
  QStringList Types;
  if (Offered.contains(QStringLiteral("image/png"))) Types << QStringLiteral("image/png");
  for (const QString& Type : Offered)
    if (!Types.contains(Type) && (IsBmpType(Type) || Readable.contains(Type, Qt::CaseInsensitive)))
      Types << Type;
  return Types;
}

} // namespace

EClipboardTimeout::EClipboardTimeout(std::chrono::milliseconds Timeout)
    : std::runtime_error(QCoreApplication::translate(
                             "platform", "the clipboard's owner did not answer within %1 seconds")
                             .arg(Timeout.count() / 1000)
                             .toStdString()) {}

void PutBitmapOnClipboard(const TBitmap& Bitmap) {
  QClipboard* Board = Clipboard();
  if (!Board)
    throw std::runtime_error(
        QCoreApplication::translate("platform", "Cannot open clipboard").toStdString());
  // setImage replaces every format the clipboard held; an empty bitmap leaves it empty.
  if (Bitmap.Empty())
    Board->clear();
  else
    Board->setImage(Bitmap.Image());
  // On X11 taking the selection can fail (another client raced us); then nothing is ours.
  if (!Bitmap.Empty() && IsX11() && !Board->ownsClipboard())
    throw std::runtime_error(
        QCoreApplication::translate("platform", "Cannot open clipboard").toStdString());
}

struct TClipboardRead::TState {
  // Another program's clipboard, read over our own connection; none when the clipboard is
  // ours or there is no X11 (Qt then has the data at hand and never waits).
  std::unique_ptr<xcb::TSelectionReader> Reader;
  std::optional<QStringList> Offered;

  const QStringList& Targets() {
    if (!Offered) Offered = Reader->HasOwner() ? Reader->Targets() : QStringList();
    return *Offered;
  }
};

TClipboardRead::TClipboardRead() : F(std::make_unique<TState>()) {
  AllowBoundedImages();
  QClipboard* Board = Clipboard();
  if (Board && IsX11() && !Board->ownsClipboard()) {
    F->Reader = std::make_unique<xcb::TSelectionReader>(ClipboardTimeout);
    if (!F->Reader->Connected()) F->Reader.reset();
  }
}

TClipboardRead::~TClipboardRead() = default;

std::optional<std::vector<std::uint8_t>> TClipboardRead::BmpBytes() {
  QByteArray Bytes;
  if (F->Reader) {
    for (const QString& Type : F->Targets()) {
      if (!IsBmpType(Type)) continue;
      if (std::optional<QByteArray> Got = F->Reader->Fetch(Type, MaxPictureBytes)) {
        Bytes = *Got;
        break;
      }
    }
  } else {
    QClipboard* Board = Clipboard();
    const QMimeData* Data = Board ? Board->mimeData() : nullptr;
    if (Data && Data->hasFormat("image/bmp")) Bytes = Data->data("image/bmp");
  }
  if (Bytes.isEmpty()) return std::nullopt;
  const auto* First = reinterpret_cast<const std::uint8_t*>(Bytes.constData());
  return std::vector<std::uint8_t>(First, First + Bytes.size());
}

bool TClipboardRead::Bitmap(TBitmap& Out) {
  QImage Image;
  if (F->Reader) {
    for (const QString& Type : PictureTypes(F->Targets())) {
      const std::optional<QByteArray> Bytes = F->Reader->Fetch(Type, MaxPictureBytes);
      if (!Bytes) continue;
      QString Error;
      // A BMP through our own reader first, as the engine reads it; one it refuses may still be
      // a picture Qt reads.
      if (IsBmpType(Type)) Image = DecodeBmpOrDib(*Bytes, Error);
      if (Image.isNull()) Image = DecodePicture(*Bytes, Error);
      if (!Image.isNull()) break;
    }
  } else if (QClipboard* Board = Clipboard()) {
    Image = Board->image();
  }
  if (Image.isNull() || Image.width() == 0 || Image.height() == 0) return false;
  if (!funcs::BitmapSizeFits(Image.width(), Image.height())) return false;
  Out.SetImage(Image);
  return true;
}

std::optional<std::vector<std::uint8_t>> ClipboardBmpBytes() {
  return TClipboardRead().BmpBytes();
}

bool ClipboardBitmap(TBitmap& Out) {
  return TClipboardRead().Bitmap(Out);
}

} // namespace platform
