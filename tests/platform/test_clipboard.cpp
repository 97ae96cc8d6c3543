// The clipboard picture inside this process: what a copy puts there is what the engine and
// the screenshot window read back; text is no picture.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include "bitmap.h"
#include "bmp_writer.h"
#include "clipboard.h"
#include "dib_reader.h"
#include "fastdib.h"

using namespace platform;
using funcs::TColor;

namespace {

// Red mixes X and Y, green is their product and blue depends on Y alone, so a flip, a shift or
// swapped channels shows up in the comparison. Pixel 4,2 gets red 148 + 22 = 170, green 8 and blue
// 106, which makes 0x6A08AA.
TBitmap Sample(int W, int H) {
  TBitmap B;
  B.SetSize(W, H);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      B.Canvas().SetPixel(X, Y,
                          TColor((X * 37 + Y * 11) & 0xFF) | TColor(X * Y & 0xFF) << 8 |
                              TColor((Y * 53) & 0xFF) << 16);
  return B;
}

// Y counts from the top here, while PixelAt takes the row first and counts it from the bottom: in
// a picture 7 high, Y = 0 reads row 6. Red goes into the lowest byte, as in Sample, so both sides
// compare directly.
TColor ColorAt(const funcs::TFastDIB& Dib, int X, int Y) {
  funcs::TColorTriple C = Dib.PixelAt(Dib.Height() - 1 - Y, X);
  return TColor(C.R) | TColor(C.G) << 8 | TColor(C.B) << 16;
}

void PutText(const QString& Text) {
  QGuiApplication::clipboard()->setText(Text);
}

void PutBytes(const char* Format, const std::vector<std::uint8_t>& Bytes) {
  auto* Data = new QMimeData; // the clipboard takes it
  // QByteArray copies the bytes when built from a pointer and a length, so Bytes may be a
  // temporary.
  Data->setData(Format,
                QByteArray(reinterpret_cast<const char*>(Bytes.data()), qsizetype(Bytes.size())));
  QGuiApplication::clipboard()->setMimeData(Data);
}

// A DIB with a size of its own, for reads that must fail: if its values are still there
// afterwards, the failed read left it alone.
funcs::TFastDIB Marker() {
  funcs::TFastDIB Dib;
  Dib.Allocate(3, 2, 24);
  return Dib;
}

TEST(ClipboardTest, APictureCopiedThereReadsBackWithTheSameSizeAndPixels) {
  const TBitmap B = Sample(13, 7);
  PutBitmapOnClipboard(B);

  funcs::TFastDIB Dib;
  ASSERT_TRUE(Dib.ReadClipboardDib());
  // The sizes are asserted, not just expected, because the loop below would otherwise read outside
  // a smaller picture.
  ASSERT_EQ(Dib.Width(), 13);
  ASSERT_EQ(Dib.Height(), 7);
  for (int Y = 0; Y < 7; ++Y)
    for (int X = 0; X < 13; ++X)
      ASSERT_EQ(ColorAt(Dib, X, Y), B.Canvas().Pixel(X, Y)) << X << "," << Y;

  TBitmap Read;
  ASSERT_TRUE(ClipboardBitmap(Read));
  ASSERT_EQ(Read.Width(), 13);
  ASSERT_EQ(Read.Height(), 7);
  for (int Y = 0; Y < 7; ++Y)
    for (int X = 0; X < 13; ++X)
      ASSERT_EQ(Read.Canvas().Pixel(X, Y), B.Canvas().Pixel(X, Y));
}

TEST(ClipboardTest, ACopyReplacesTheTextThatWasThere) {
  PutText("earlier text");
  PutBitmapOnClipboard(Sample(2, 2));
  const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(Data, nullptr);
  EXPECT_FALSE(Data->hasText());
  EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST(ClipboardTest, TextIsNoPictureAndLeavesEverythingAsItWas) {
  PutText("not a picture");
  TBitmap Probe;
  EXPECT_FALSE(ClipboardBitmap(Probe));

  funcs::TFastDIB Dib = Marker();
  EXPECT_FALSE(Dib.ReadClipboardDib());
  EXPECT_EQ(Dib.Width(), 3);
  EXPECT_EQ(Dib.Height(), 2);
  EXPECT_EQ(Dib.BitsPerPixel(), 24);

  // The target starts as a filled picture, so a failed read that emptied it would be noticed.
  TBitmap Out = Sample(4, 4);
  EXPECT_FALSE(ClipboardBitmap(Out));
  EXPECT_EQ(Out.Width(), 4);
}

TEST(ClipboardTest, AnEmptyBitmapLeavesNoPicture) {
  // A real picture goes in first: if copying an empty bitmap did nothing, this one would still be
  // readable below.
  PutBitmapOnClipboard(Sample(2, 2));
  PutBitmapOnClipboard(TBitmap());
  funcs::TFastDIB Dib;
  EXPECT_FALSE(Dib.ReadClipboardDib());
  TBitmap Out;
  EXPECT_FALSE(ClipboardBitmap(Out));
}

TEST(ClipboardTest, BmpBytesOfferedAsImageBmpGoThroughTheEngineReader) {
  // What another program offers as image/bmp: a whole BMP file, or a bare DIB.
  const TBitmap B = Sample(5, 3);
  const auto* Words = reinterpret_cast<const std::uint32_t*>(B.Image().constBits());
  std::vector<std::uint8_t> File = funcs::EncodeBmp24(Words, 5, 3, 5);
  for (bool Bare : {false, true}) {
    SCOPED_TRACE(Bare ? "bare DIB" : "BMP file");
    std::vector<std::uint8_t> Bytes = File;
    // A BMP file starts with a 14-byte file header; without it the data begins at the info header,
    // which is a bare DIB.
    if (Bare) Bytes.erase(Bytes.begin(), Bytes.begin() + 14);
    PutBytes("image/bmp", Bytes);
    funcs::TFastDIB Dib;
    ASSERT_TRUE(Dib.ReadClipboardDib());
    ASSERT_EQ(Dib.Width(), 5);
    ASSERT_EQ(Dib.Height(), 3);
    // Two opposite corners are enough to notice a flip: the top right is 0x000094 and the bottom
    // left 0x6A0016.
    EXPECT_EQ(ColorAt(Dib, 4, 0), B.Canvas().Pixel(4, 0));
    EXPECT_EQ(ColorAt(Dib, 0, 2), B.Canvas().Pixel(0, 2));
  }
}

TEST(ClipboardTest, BmpBytesThatAreNoBitmapCountAsNoPicture) {
  // The signature is right, but five bytes cannot even hold the 14-byte file header.
  PutBytes("image/bmp", {'B', 'M', 1, 2, 3});
  funcs::TFastDIB Dib = Marker();
  EXPECT_FALSE(Dib.ReadClipboardDib());
  EXPECT_EQ(Dib.Width(), 3);
}

} // namespace
