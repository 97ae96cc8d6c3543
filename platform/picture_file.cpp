/*
 * Reads picture files and picture bytes into images and writes bitmaps to files. ReadPictureFile
 * loads the whole file within a size limit and lets its first bytes choose the path: BMP goes
 * through the engine's decoder and ImageFromDib, the rest through DecodePicture and Qt. The
 * functions that decode bytes report a refusal through Error, while those that work on files
 * throw. Writing encodes the picture fully in memory first and then hands the bytes to
 * WriteFileAtomically.
 */
#include "picture_file.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <span>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "bmp_writer.h"
#include "dib_reader.h"
#include "fastdib.h"

namespace platform {

namespace {

QString Quoted(const QString& Path) {
  return QLatin1Char('"') + Path + QLatin1Char('"');
}

QString SystemReason(int Error) {
  return QString::fromStdString(std::system_category().message(Error));
}

[[noreturn]] void CannotOpen(const QString& Path, const QString& Reason) {
  throw std::runtime_error(QCoreApplication::translate("platform", "Cannot open %1: %2")
                               .arg(Quoted(Path), Reason)
                               .toStdString());
}

// Worded like CannotOpen; only the exception type tells a caller that the contents, not the
// access, were the trouble.
[[noreturn]] void NotAPicture(const QString& Path, const QString& Reason) {
  throw funcs::EBitmapError(QCoreApplication::translate("platform", "Cannot open %1: %2")
                                .arg(Quoted(Path), Reason)
                                .toStdString());
}

// Owns the descriptor, so it is closed on every way out of ReadRegularFile, the throwing ones
// included. It cannot be copied, as two owners would close the same number twice.
class TFd {
public:
  explicit TFd(int Fd) : FFd(Fd) {}
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }

private:
  int FFd;
};

// The whole file, if it is a regular one of a size a picture can have.
QByteArray ReadRegularFile(const QString& Path) {
  // Non-blocking: opening a pipe must not wait for a writer.
  TFd File(::open(QFile::encodeName(Path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (File.Get() < 0) CannotOpen(Path, SystemReason(errno));
  struct stat Info {};
  // Asks about the open descriptor, not the path, so the checks hold for the very file that is
  // read even if the path is replaced meanwhile.
  if (::fstat(File.Get(), &Info) != 0) CannotOpen(Path, SystemReason(errno));
  if (S_ISDIR(Info.st_mode))
    CannotOpen(Path, QCoreApplication::translate("platform", "it is a folder"));
  if (!S_ISREG(Info.st_mode))
    CannotOpen(Path, QCoreApplication::translate("platform", "it is not a regular file"));
  // Comes before the buffer is allocated, so an oversized file costs no memory.
  if (Info.st_size > MaxPictureBytes)
    NotAPicture(Path, QCoreApplication::translate("platform", "Bitmap is too large"));
  // The size is settled here: what is appended to the file later is not read. The buffer starts
  // uninitialized because the loop fills it.
  QByteArray Bytes(qsizetype(Info.st_size), Qt::Uninitialized);
  qsizetype Done = 0;
  while (Done < Bytes.size()) {
    // One read may return less than asked for, so each goes on from Done.
    const ssize_t N = ::read(File.Get(), Bytes.data() + Done, std::size_t(Bytes.size() - Done));
    // A signal interrupted the call before any data came: try again.
    if (N < 0 && errno == EINTR) continue;
    if (N < 0)
      throw std::runtime_error(QCoreApplication::translate("platform", "Cannot read file %1: %2")
                                   .arg(Quoted(Path), SystemReason(errno))
                                   .toStdString());
    if (N == 0) break; // shrank while being read: read as far as it goes
    Done += N;
  }
  // Cuts off the part of the buffer that was never filled.
  Bytes.truncate(Done);
  return Bytes;
}

// The engine's pixel image as a 32-bit image, top row first.
QImage ImageFromDib(const funcs::TFastDIB& Dib) {
  // The sign of the height gives the row order, negative meaning top row first; its absolute value
  // is the number of rows.
  const int W = Dib.Width(), H = Dib.Height() < 0 ? -Dib.Height() : Dib.Height();
  if (W <= 0 || H <= 0) return {};
  QImage Image(W, H, QImage::Format_RGB32);
  // A null image here means that Qt could not allocate it, since the size is known to be positive.
  if (Image.isNull())
    throw funcs::EBitmapError(
        QCoreApplication::translate("platform", "Bitmap is too large").toStdString());
  // Row index 0 of the pixel image is the bottom row of the picture.
  const bool BottomUp = Dib.Height() > 0;
  for (int Y = 0; Y < H; ++Y) {
    auto* P = reinterpret_cast<QRgb*>(Image.scanLine(Y));
    // With three rows stored bottom-up, Y = 0 takes row 2 and Y = 2 takes row 0; stored top-down,
    // row Y is taken as it is.
    Dib.DecodeRow(BottomUp ? H - 1 - Y : Y, P);
    // Format_RGB32 expects the top byte to be 0xFF, so it is set whatever DecodeRow left there.
    for (int X = 0; X < W; ++X)
      P[X] |= 0xFF000000u;
  }
  return Image;
}

bool IsBmp(const QByteArray& Bytes) {
  return Bytes.startsWith("BM");
}

} // namespace

void AllowBoundedImages() {
  // The limit is a setting of the whole process; the static makes it run once, however often
  // pictures are decoded.
  static const bool Done = [] {
    // Qt takes the limit in MiB, hence the shift by 20: 512 MiB in bytes becomes 512.
    QImageReader::setAllocationLimit(int(funcs::MaxBitmapBytes >> 20));
    return true;
  }();
  (void)Done;
}

QImage DecodePicture(const QByteArray& Bytes, QString& Error) {
  AllowBoundedImages();
  QBuffer Buffer;
  Buffer.setData(Bytes);
  Buffer.open(QIODevice::ReadOnly);
  QImageReader Reader(&Buffer);
  // The reader has no file name to go by and recognizes the format from the bytes.
  if (!Reader.canRead()) {
    Error = QCoreApplication::translate("platform", "Unsupported image format");
    return {};
  }
  // Not valid when the format does not tell its size beforehand; then only the check after
  // decoding applies.
  const QSize Size = Reader.size();
  if (Size.isValid() && !funcs::BitmapSizeFits(Size.width(), Size.height())) {
    Error = QCoreApplication::translate("platform", "Bitmap is too large");
    return {};
  }
  QImage Image = Reader.read();
  if (Image.isNull()) {
    Error = Reader.errorString();
    return {};
  }
  if (!funcs::BitmapSizeFits(Image.width(), Image.height())) {
    Error = QCoreApplication::translate("platform", "Bitmap is too large");
    return {};
  }
  return Image;
}

QImage DecodeBmpOrDib(const QByteArray& Bytes, QString& Error) {
  funcs::TFastDIB Dib;
  try {
    funcs::ReadBmpOrDibBytes(
        std::span(reinterpret_cast<const std::uint8_t*>(Bytes.constData()), Bytes.size()), Dib);
    // Inside the try, so an image too large to allocate is reported through Error too.
    return ImageFromDib(Dib);
  } catch (const funcs::EBitmapError& E) {
    Error = QString::fromUtf8(E.what());
    return {};
  }
}

void ReadPictureFile(const QString& Path, TBitmap& Out) {
  const QByteArray Bytes = ReadRegularFile(Path);
  // This also refuses the file of no bytes that WritePictureFile makes for an empty bitmap.
  if (Bytes.isEmpty())
    NotAPicture(Path, QCoreApplication::translate("platform", "the file is empty"));
  // The contents decide, not the file's extension. A file that starts like a BMP but fails to
  // decode is refused without trying Qt's readers.
  if (IsBmp(Bytes)) {
    funcs::TFastDIB Dib;
    try {
      funcs::ReadBmpBytes(
          std::span(reinterpret_cast<const std::uint8_t*>(Bytes.constData()), Bytes.size()), Dib);
    } catch (const funcs::EBitmapError& E) {
      NotAPicture(Path, QString::fromUtf8(E.what()));
    }
    Out.SetImage(ImageFromDib(Dib));
    return;
  }
  QString Error;
  const QImage Image = DecodePicture(Bytes, Error);
  if (Image.isNull())
    NotAPicture(Path, QCoreApplication::translate(
                          "platform", "the file is not a picture Brevant Tool can read (%1)")
                          .arg(Error));
  // Out is set only once decoding has succeeded, here as in the BMP branch, so a failed read
  // leaves the caller's bitmap as it was.
  Out.SetImage(Image);
}

void WriteFileAtomically(const QString& Path, const QByteArray& Bytes) {
  QSaveFile File(Path);
  const auto Fail = [&] {
    throw std::runtime_error(QCoreApplication::translate("platform", "Cannot write file %1: %2")
                                 .arg(Quoted(Path), File.errorString())
                                 .toStdString());
  };
  // Unbuffered: an error while flushing a buffer would not stop the commit.
  if (!File.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) Fail();
  // A short write counts as a failure even when no error is set.
  if (File.write(Bytes) != Bytes.size() || File.error() != QFileDevice::NoError) {
    // Taken before cancelWriting, so that the message gives the reason of the write itself.
    const QString Reason = File.errorString();
    File.cancelWriting();
    throw std::runtime_error(QCoreApplication::translate("platform", "Cannot write file %1: %2")
                                 .arg(Quoted(Path), Reason)
                                 .toStdString());
  }
  if (!File.commit()) Fail();
}

void WritePictureFile(const TBitmap& Bitmap, const QString& Path, TPictureFormat Format) {
  // Comes before the choice of format, so neither encoder is given an empty bitmap.
  if (Bitmap.Empty()) return WriteFileAtomically(Path, {});
  QByteArray Bytes;
  if (Format == TPictureFormat::Png) {
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    if (!Bitmap.Image().save(&Buffer, "PNG"))
      throw std::runtime_error(
          QCoreApplication::translate("platform", "Cannot write file %1: PNG encoding failed")
              .arg(Quoted(Path))
              .toStdString());
  } else {
    const QImage& Image = Bitmap.Image();
    const auto* Words = reinterpret_cast<const std::uint32_t*>(Image.constBits());
    // The encoder takes the row length in 32-bit words, not bytes: a row of 404 bytes is passed as
    // 101.
    const std::vector<std::uint8_t> Encoded = funcs::EncodeBmp24(
        Words, Image.width(), Image.height(), std::size_t(Image.bytesPerLine()) / 4);
    Bytes = QByteArray(reinterpret_cast<const char*>(Encoded.data()), qsizetype(Encoded.size()));
  }
  WriteFileAtomically(Path, Bytes);
}

QStringList PicturePatterns() {
  // BMP is listed whatever Qt supports, as the engine reads it. The check in the loop keeps it
  // from appearing twice, along with names that differ only in case.
  QStringList Patterns{QStringLiteral("*.bmp")};
  for (const QByteArray& Format : QImageReader::supportedImageFormats()) {
    const QString Pattern = QStringLiteral("*.") + QString::fromLatin1(Format).toLower();
    if (!Patterns.contains(Pattern)) Patterns << Pattern;
  }
  return Patterns;
}

} // namespace platform
