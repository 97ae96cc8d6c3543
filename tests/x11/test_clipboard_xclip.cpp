// The clipboard shared with another X client (xclip): pictures it offers reach the engine
// pixel for pixel, and what we copy reaches it the same way.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CopyBitmapToClipboard.h"
#include "bitmap.h"
#include "clipboard.h"
#include "dib_reader.h"
#include "fastdib.h"
#include "find.h"
#include "x11_helpers.h"

using namespace platform;
using namespace x11test;
using funcs::TColor;

namespace {

// Exchanges pictures with xclip in both directions and compares them pixel by pixel. Sample draws
// a test picture, which is either saved to a file for xclip to offer or copied to the clipboard
// for xclip to fetch. What comes back is read into a TFastDIB, and Differences counts the pixels
// that changed, using ColorAt to bridge the two ways of addressing a pixel. SetUp first makes this
// process the clipboard owner with a text, so that a later loss of ownership shows that xclip has
// taken over.
TBitmap Sample(int W, int H) {
  TBitmap B;
  B.SetSize(W, H);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      B.Canvas().SetPixel(X, Y,
                          TColor((X * 29 + Y * 7) & 0xFF) | TColor((X ^ Y) * 9 & 0xFF) << 8 |
                              TColor((Y * 61 + 3) & 0xFF) << 16);
  return B;
}

TColor ColorAt(const funcs::TFastDIB& Dib, int X, int Y) {
  funcs::TColorTriple C = Dib.PixelAt(Dib.Height() - 1 - Y, X);
  return TColor(C.R) | TColor(C.G) << 8 | TColor(C.B) << 16;
}

// Gives -1 for pictures of different size, so a check against 0 fails and no pixel outside either
// picture is read.
int Differences(const funcs::TFastDIB& Dib, const TBitmap& B) {
  if (Dib.Width() != B.Width() || Dib.Height() != B.Height()) return -1;
  int Count = 0;
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X)
      Count += ColorAt(Dib, X, Y) != B.Canvas().Pixel(X, Y);
  return Count;
}

class XclipTest : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  // Declared after Dir and so destroyed before it: xclip is let go while the directory with its
  // file still exists.
  std::unique_ptr<TBackground> Xclip;

  void SetUp() override {
    if (!OnX11()) GTEST_SKIP() << "needs an X server (QT_QPA_PLATFORM=xcb)";
    // Start from a clipboard that holds no picture of ours.
    QGuiApplication::clipboard()->setText("before");
  }

  std::string Path(const char* Name) { return Dir.filePath(Name).toStdString(); }

  // xclip offers the file under Format until the test ends; true once we see its picture.
  bool Offer(const std::string& File, const char* Format) {
    // With -quiet xclip stays in the foreground instead of forking away, so the process held here
    // is the one that serves the clipboard.
    Xclip = std::make_unique<TBackground>("xclip",
                                          QStringList{"-selection", "clipboard", "-t", Format, "-i",
                                                      QString::fromStdString(File), "-quiet"});
    // Ownership is tested first, so the probe reads only once the text set in SetUp has been
    // replaced.
    return WaitUntil([] {
      TBitmap Probe;
      return !QGuiApplication::clipboard()->ownsClipboard() && ClipboardBitmap(Probe);
    });
  }
};

TEST_F(XclipTest, APngAnotherProgramOffersIsReadPixelForPixel) {
  const TBitmap B = Sample(23, 17);
  ASSERT_TRUE(B.Image().save(QString::fromStdString(Path("s.png")), "PNG"));
  ASSERT_TRUE(Offer(Path("s.png"), "image/png"));
  funcs::TFastDIB Dib;
  ASSERT_TRUE(Dib.ReadClipboardDib());
  EXPECT_EQ(Differences(Dib, B), 0);
  TBitmap Read;
  ASSERT_TRUE(ClipboardBitmap(Read));
  EXPECT_EQ(Read.Width(), 23);
}

TEST_F(XclipTest, ABmpAnotherProgramOffersGoesThroughOurReader) {
  const TBitmap B = Sample(13, 9);
  B.SaveToFile(Path("s.bmp"));
  ASSERT_TRUE(Offer(Path("s.bmp"), "image/bmp"));
  funcs::TFastDIB Dib;
  ASSERT_TRUE(Dib.ReadClipboardDib());
  EXPECT_EQ(Dib.BitsPerPixel(), 24); // the file's own format, not a conversion by Qt
  EXPECT_EQ(Differences(Dib, B), 0);
}

TEST_F(XclipTest, TextAnotherProgramOffersIsNoPicture) {
  {
    // The inner block closes the file, which writes out its buffer before xclip reads it.
    QFile Text(QString::fromStdString(Path("t.txt")));
    ASSERT_TRUE(Text.open(QIODevice::WriteOnly));
    Text.write("some text, no picture");
  }
  Xclip = std::make_unique<TBackground>("xclip", QStringList{"-selection", "clipboard", "-i",
                                                             QString::fromStdString(Path("t.txt")),
                                                             "-quiet"});
  // Offer cannot be used here, because it waits for a picture; the text itself tells that xclip
  // has taken over.
  ASSERT_TRUE(
      WaitUntil([] { return QGuiApplication::clipboard()->text() == "some text, no picture"; }));
  TBitmap Probe;
  EXPECT_FALSE(ClipboardBitmap(Probe));
  funcs::TFastDIB Dib;
  // Given a recognisable format beforehand, so the check for 8 bits below shows that a failed read
  // leaves the DIB as it was.
  Dib.Allocate(2, 2, 8);
  EXPECT_FALSE(Dib.ReadClipboardDib());
  EXPECT_EQ(Dib.BitsPerPixel(), 8);
  // Starts non-empty to prove that a failed search clears it.
  std::string Result = "held before";
  EXPECT_FALSE(funcs::FindImage(Path("none.bmp"), false, false, {0, 0, 0}, "", Result));
  EXPECT_EQ(Result, "");
}

TEST_F(XclipTest, FindImageSearchesThePictureAnotherProgramOffers) {
  // No two pixels share a colour at this size: blue differs in each of the 30 rows and red in each
  // of the 40 columns of a row. The pattern therefore fits at one place only.
  TBitmap Picture = Sample(40, 30);
  TBitmap Pattern;
  Pattern.SetSize(6, 5);
  // The source rectangle is left, top, right, bottom, so 11 to 17 and 7 to 12 give 6 x 5. The
  // result expected below is left, top, width, height.
  Pattern.Canvas().CopyRect({0, 0, 6, 5}, Picture, {11, 7, 17, 12});
  Pattern.SaveToFile(Path("p.bmp"));
  ASSERT_TRUE(Picture.Image().save(QString::fromStdString(Path("s.png")), "PNG"));
  ASSERT_TRUE(Offer(Path("s.png"), "image/png"));
  std::string Result;
  EXPECT_TRUE(funcs::FindImage(Path("p.bmp"), false, false, {0, 0, 0}, "", Result));
  EXPECT_EQ(Result, "11,7,6,5");
}

TEST_F(XclipTest, WhatWeCopyAnotherProgramReadsAsPngAndBmp) {
  const TBitmap B = Sample(19, 11);
  CopyBitmapToClipboard(B);

  // The owner of an X selection hands out the data itself, so this process has to go on handling
  // events while xclip runs.
  TRun Targets = RunProgram("xclip", {"-selection", "clipboard", "-o", "-t", "TARGETS"});
  ASSERT_EQ(Targets.ExitCode, 0);
  EXPECT_TRUE(Targets.Out.contains("image/png"));
  EXPECT_TRUE(Targets.Out.contains("image/bmp"));
  EXPECT_FALSE(Targets.Out.contains("UTF8_STRING")); // the text held before is gone

  TRun Png = RunProgram("xclip", {"-selection", "clipboard", "-o", "-t", "image/png"});
  ASSERT_EQ(Png.ExitCode, 0);
  // The decoder may choose another pixel format; converting it and masking off alpha below leaves
  // only the colours to compare.
  QImage Image = QImage::fromData(Png.Out, "PNG").convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(Image.width(), 19);
  ASSERT_EQ(Image.height(), 11);
  int Different = 0;
  for (int Y = 0; Y < 11; ++Y)
    for (int X = 0; X < 19; ++X)
      Different += (Image.pixel(X, Y) & 0xFFFFFF) != (B.Image().pixel(X, Y) & 0xFFFFFF);
  EXPECT_EQ(Different, 0);

  TRun Bmp = RunProgram("xclip", {"-selection", "clipboard", "-o", "-t", "image/bmp"});
  ASSERT_EQ(Bmp.ExitCode, 0);
  funcs::TFastDIB Dib;
  // The span only views the bytes held in Bmp.Out, which must stay alive and unchanged during the
  // call.
  funcs::ReadBmpOrDibBytes(std::span(reinterpret_cast<const std::uint8_t*>(Bmp.Out.constData()),
                                     std::size_t(Bmp.Out.size())),
                           Dib);
  EXPECT_EQ(Differences(Dib, B), 0);
}

} // namespace
