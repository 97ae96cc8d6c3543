// Picture files on their own: whole writes that replace a file or leave it, and the bounds on
// what a picture may claim.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "bitmap.h"
#include "fastdib.h"
#include "picture_file.h"

using namespace platform;

namespace {

QByteArray FileBytes(const QString& Path) {
  QFile F(Path);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

TEST(PictureFile, WriteFileAtomicallyReplacesTheFileAndNamesItOnFailure) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString Name = Dir.filePath("out.bmp");
  WriteFileAtomically(Name, QByteArray("\1\2\3\4", 4));
  WriteFileAtomically(Name, QByteArray("\x9\x8", 2));
  EXPECT_EQ(FileBytes(Name), QByteArray("\x9\x8", 2));
  WriteFileAtomically(Name, {});
  EXPECT_TRUE(QFile::exists(Name));
  EXPECT_EQ(QFile(Name).size(), 0);
  // Nothing is left beside it.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"out.bmp"});

  const QString Bad = Dir.filePath("no such folder/out.bmp");
  try {
    WriteFileAtomically(Bad, "x");
    ADD_FAILURE() << "wrote into a missing folder";
  } catch (const std::runtime_error& E) {
    EXPECT_TRUE(QString::fromUtf8(E.what()).startsWith("Cannot write file \"" + Bad + "\": "))
        << E.what();
  }
}

quint32 Crc32(const QByteArray& Bytes) {
  quint32 Crc = 0xFFFFFFFFu;
  for (char C : Bytes) {
    Crc ^= quint8(C);
    for (int K = 0; K < 8; ++K)
      Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
  }
  return ~Crc;
}

void AppendBig32(QByteArray& B, quint32 V) {
  for (int Shift = 24; Shift >= 0; Shift -= 8)
    B.append(char(V >> Shift));
}

// The signature, a valid IHDR chunk of a grey 1-bit picture and an empty data chunk.
QByteArray PngHeader(quint32 Width, quint32 Height) {
  QByteArray Chunk("IHDR");
  AppendBig32(Chunk, Width);
  AppendBig32(Chunk, Height);
  Chunk.append(QByteArray("\x01\x00\x00\x00\x00", 5));
  QByteArray Png("\x89PNG\r\n\x1a\n", 8);
  AppendBig32(Png, 13);
  Png.append(Chunk);
  AppendBig32(Png, Crc32(Chunk));
  // The reader reads the header up to the first data chunk.
  AppendBig32(Png, 0);
  Png.append("IDAT");
  AppendBig32(Png, Crc32("IDAT"));
  return Png;
}

// Sizes a decoder would make from a few bytes: refused by what the picture would take as a
// 32-bit bitmap, before decoding.
TEST(PictureFile, DecodeRefusesPicturesPastTheBounds) {
  const struct {
    int Width, Height;
    bool Fits;
  } Cases[] = {{11585, 11585, true}, {11586, 11586, false}, {65535, 1, true}, {65536, 1, false}};
  for (const auto& C : Cases)
    EXPECT_EQ(funcs::BitmapSizeFits(C.Width, C.Height), C.Fits) << C.Width << "x" << C.Height;

  // A PNG header claims a 1-bit 60000 x 60000 picture in a few bytes.
  QString Error;
  const QImage Image = DecodePicture(PngHeader(60000, 60000), Error);
  EXPECT_TRUE(Image.isNull());
  EXPECT_EQ(Error, "Bitmap is too large");

  TBitmap B;
  EXPECT_THROW(B.SetSize(60000, 60000), funcs::EBitmapError);
  EXPECT_TRUE(B.Empty());
}

TEST(PictureFile, PatternsListEveryFormatOnceBmpFirst) {
  QStringList Patterns = PicturePatterns();
  ASSERT_FALSE(Patterns.isEmpty());
  EXPECT_EQ(Patterns[0], "*.bmp");
  EXPECT_TRUE(Patterns.contains("*.png"));
  EXPECT_EQ(Patterns.removeDuplicates(), 0);
}

} // namespace
