// Picture files and picture bytes: every format Qt reads, BMP through the engine's own reader,
// all within the engine's bounds; files written whole or not at all.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include "bitmap.h"
#include "fastdib.h"

namespace platform {

// The most bytes read from a picture file or the clipboard: room for any picture within the
// engine's bounds, whatever its format's headers and depth; what has more is not read at all.
inline constexpr qsizetype MaxPictureBytes = qsizetype(2 * funcs::MaxBitmapBytes);

// Lets Qt's image readers allocate what the engine's bounds allow (512 MiB) rather than Qt's
// smaller default. Qt counts the bytes of the format it decodes to; the pixel count is checked
// against the engine's bound before anything is decoded where the format declares its size.
void AllowBoundedImages();

// Picture bytes as Qt reads them (PNG, JPEG, GIF's first frame, ...), refused before decoding
// when the declared size passes the bounds. Null, with the reason in Error, when unreadable.
QImage DecodePicture(const QByteArray& Bytes, QString& Error);

// A BMP file or a bare DIB (as the clipboard carries them) through the engine's own reader, so
// the picture shown is the one the searches see. Null, with the reason in Error, when refused.
QImage DecodeBmpOrDib(const QByteArray& Bytes, QString& Error);

// The picture in a file: a regular file only (no pipe, device or folder, so nothing can block or
// never end), BMP through the engine's reader, any other format Qt reads. Throws
// funcs::EBitmapError (not a picture it can read) or std::runtime_error (cannot be opened or
// read), the message naming the file and the reason.
void ReadPictureFile(const QString& Path, TBitmap& Out);

enum class TPictureFormat { Bmp, Png };

// Writes to a temporary file beside the target and renames it over the target once complete,
// so a failure leaves the old file as it was. BMP: uncompressed 24-bit, an empty bitmap as a
// file of no bytes. PNG: an empty bitmap too. Throws std::runtime_error naming the file and the
// reason.
void WritePictureFile(const TBitmap& Bitmap, const QString& Path, TPictureFormat Format);
// The same for bytes.
void WriteFileAtomically(const QString& Path, const QByteArray& Bytes);

// "*.bmp", "*.png", ...: the file name patterns of what ReadPictureFile reads.
QStringList PicturePatterns();

} // namespace platform
