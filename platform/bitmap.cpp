/*
 * Holds a picture as a 32-bit QImage and draws on it pixel by pixel. A TCanvas has no pixels of
 * its own: it reaches the image through FOwner, so each bitmap's canvas must stay bound to that
 * bitmap, and copies and moves carry over only pen, brush and font. BlackImage and SetImage
 * produce Format_RGB32, the layout that Line's casts depend on. The wanted width and height
 * remember a size set one side at a time while there is no image yet.
 */
#include "bitmap.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "colorconv.h"
#include "fastdib.h"
#include "picture_file.h"

namespace platform {

namespace {

// Opaque black; Format_RGB32 keeps 0xFF in the top byte.
constexpr QRgb Black = 0xFF000000u;

// A fresh black image, or a null one when either side is 0.
QImage BlackImage(int Width, int Height) {
  if (Width <= 0 || Height <= 0) return {};
  // A size beyond the limit throws EBitmapError, while a failed allocation, seen as a null QImage,
  // throws runtime_error.
  if (!funcs::BitmapSizeFits(Width, Height))
    throw funcs::EBitmapError(
        QCoreApplication::translate("platform", "Bitmap is too large").toStdString());
  QImage Image(Width, Height, QImage::Format_RGB32);
  if (Image.isNull())
    throw std::runtime_error(
        QCoreApplication::translate("platform", "Bitmap is too large").toStdString());
  // A new QImage has undefined contents.
  Image.fill(Black);
  return Image;
}

// scanLine gives the image its own copy of shared pixels before they are written; the const
// overload below reads without copying.
inline QRgb* Line(QImage& Image, int Y) {
  return reinterpret_cast<QRgb*>(Image.scanLine(Y));
}
inline const QRgb* Line(const QImage& Image, int Y) {
  return reinterpret_cast<const QRgb*>(Image.constScanLine(Y));
}

// The classic 8x8 diagonal cross hatch, aligned to the bitmap's origin.
inline bool OnHatch(int X, int Y) {
  // In row 2 of each 8x8 cell this holds for columns 2 and 5, one on each diagonal.
  int A = X & 7, B = Y & 7;
  return A == B || A + B == 7;
}

// Fills the pixels of [X1, X2) x [Y1, Y2) clipped to the image for which Paint(X, Y) holds.
template <typename TPaint>
void FillArea(QImage& Image, int X1, int Y1, int X2, int Y2, QRgb Colour, TPaint Paint) {
  // An area outside the image leaves an empty range, and nothing is painted.
  int L = std::max(X1, 0), T = std::max(Y1, 0);
  int R = std::min(X2, Image.width()), B = std::min(Y2, Image.height());
  for (int Y = T; Y < B; ++Y) {
    QRgb* P = Line(Image, Y);
    for (int X = L; X < R; ++X)
      if (Paint(X, Y)) P[X] = Colour;
  }
}

} // namespace

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  // The corners may come in any order. The right and bottom sides are exclusive, so equal ones
  // enclose nothing.
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  QImage& Image = FOwner->Image();
  if (Image.isNull() || X1 == X2 || Y1 == Y2) return;
  // Keep the arithmetic below far from overflow; nothing outside the image is drawn anyway.
  constexpr int Far = 1 << 28;
  const bool Outline = Pen.Style != TPenStyle::Clear;
  int CX1 = std::clamp(X1, -Far, Far), CY1 = std::clamp(Y1, -Far, Far);
  int CX2 = std::clamp(X2, -Far, Far), CY2 = std::clamp(Y2, -Far, Far);

  // The brush covers the inside of the outline, or the whole area when there is none.
  if (Brush.Style != TBrushStyle::Clear) {
    // With an outline, a rectangle from 0 to 10 is filled from 1 to 8, and the outline lies on 0
    // and 9. The brush stays off the outline, so the gaps of a dotted pen show what was there
    // before.
    int Inset = Outline ? 1 : 0;
    QRgb Colour = ColorToRgb(Brush.Color);
    if (Brush.Style == TBrushStyle::Solid)
      FillArea(Image, CX1 + Inset, CY1 + Inset, CX2 - Inset, CY2 - Inset, Colour,
               [](int, int) { return true; });
    else
      FillArea(Image, CX1 + Inset, CY1 + Inset, CX2 - Inset, CY2 - Inset, Colour, OnHatch);
  }

  if (!Outline) return;
  QRgb Colour = ColorToRgb(Pen.Color);
  // A dotted pen paints every other pixel, counted from the top-left corner, so corners agree.
  const bool Dotted = Pen.Style == TPenStyle::Dot;
  auto OnEdge = [&](int X, int Y) {
    if (X != CX1 && X != CX2 - 1 && Y != CY1 && Y != CY2 - 1) return false;
    return !Dotted || ((X - CX1) + (Y - CY1)) % 2 == 0;
  };
  // Four strips one pixel wide, so the inside is not scanned. Corners are painted twice in the
  // same colour, which changes nothing.
  FillArea(Image, CX1, CY1, CX2, CY1 + 1, Colour, OnEdge);
  FillArea(Image, CX1, CY2 - 1, CX2, CY2, Colour, OnEdge);
  FillArea(Image, CX1, CY1, CX1 + 1, CY2, Colour, OnEdge);
  FillArea(Image, CX2 - 1, CY1, CX2, CY2, Colour, OnEdge);
}

void TCanvas::Draw(int X, int Y, const TBitmap& Source) {
  QImage& Dest = FOwner->Image();
  // A shallow copy: drawing a bitmap onto itself then reads the untouched pixels.
  const QImage Src = Source.Image();
  if (Dest.isNull() || Src.isNull()) return;
  // In 64 bits, since X plus the source width may exceed an int. At X = -3 a source 10 wide starts
  // at its column 3, and its columns 3 to 9 land on 0 to 6.
  std::int64_t L = std::max<std::int64_t>(X, 0), T = std::max<std::int64_t>(Y, 0);
  std::int64_t R = std::min<std::int64_t>(std::int64_t(X) + Src.width(), Dest.width());
  std::int64_t B = std::min<std::int64_t>(std::int64_t(Y) + Src.height(), Dest.height());
  for (std::int64_t DY = T; DY < B; ++DY) {
    const QRgb* S = Line(Src, int(DY - Y));
    // If Src shares its pixels with Dest, this call detaches Dest, and S stays valid because Src
    // still holds the old ones.
    QRgb* D = Line(Dest, int(DY));
    std::copy(S + (L - X), S + (R - X), D + L);
  }
}

void TCanvas::CopyRect(const funcs::TRect& Dest, const TBitmap& Source,
                       const funcs::TRect& SourceRect) {
  QImage& Target = FOwner->Image();
  // A null source is not refused: its size is 0, so the whole visible area turns black.
  const QImage Src = Source.Image();
  std::int64_t SW = std::int64_t(SourceRect.Right) - SourceRect.Left;
  std::int64_t SH = std::int64_t(SourceRect.Bottom) - SourceRect.Top;
  std::int64_t DW = std::int64_t(Dest.Right) - Dest.Left;
  std::int64_t DH = std::int64_t(Dest.Bottom) - Dest.Top;
  if (Target.isNull() || SW <= 0 || SH <= 0 || DW <= 0 || DH <= 0) return;
  if (SW != DW || SH != DH) return; // no stretching: same size only

  // Visible part of the destination; each of its pixels takes the source pixel at the same
  // offset, black where that lies outside the source.
  std::int64_t L = std::max<std::int64_t>(Dest.Left, 0);
  std::int64_t T = std::max<std::int64_t>(Dest.Top, 0);
  std::int64_t R = std::min<std::int64_t>(Dest.Right, Target.width());
  std::int64_t B = std::min<std::int64_t>(Dest.Bottom, Target.height());
  for (std::int64_t DY = T; DY < B; ++DY) {
    QRgb* D = Line(Target, int(DY));
    // With Dest.Top 10 and SourceRect.Top 3, row 12 reads source row 5.
    std::int64_t SY = DY - Dest.Top + SourceRect.Top;
    const QRgb* S = (SY >= 0 && SY < Src.height()) ? Line(Src, int(SY)) : nullptr;
    for (std::int64_t DX = L; DX < R; ++DX) {
      std::int64_t SX = DX - Dest.Left + SourceRect.Left;
      D[DX] = (S && SX >= 0 && SX < Src.width()) ? S[SX] : Black;
    }
  }
}

TColor TCanvas::Pixel(int X, int Y) const {
  const QImage& Image = FOwner->Image();
  // A null image has size 0, so each position in it gives clInvalid too.
  if (X < 0 || Y < 0 || X >= Image.width() || Y >= Image.height()) return clInvalid;
  return RgbToColor(Line(Image, Y)[X]);
}

void TCanvas::SetPixel(int X, int Y, TColor Color) {
  QImage& Image = FOwner->Image();
  // Positions outside the image are ignored without an error.
  if (X < 0 || Y < 0 || X >= Image.width() || Y >= Image.height()) return;
  Line(Image, Y)[X] = ColorToRgb(Color);
}

TBitmap::TBitmap() : FCanvas(*this) {}

// The canvas is built on this bitmap and not copied from Other's, whose owner is Other. The QImage
// shares its pixels until one side writes.
TBitmap::TBitmap(const TBitmap& Other)
    : FImage(Other.FImage), FCanvas(*this), FWantWidth(Other.FWantWidth),
      FWantHeight(Other.FWantHeight) {
  FCanvas.Pen = Other.FCanvas.Pen;
  FCanvas.Brush = Other.FCanvas.Brush;
  FCanvas.FFont = Other.FCanvas.FFont;
}

TBitmap& TBitmap::operator=(const TBitmap& Other) {
  if (this != &Other) {
    FImage = Other.FImage;
    FWantWidth = Other.FWantWidth;
    FWantHeight = Other.FWantHeight;
    FCanvas.Pen = Other.FCanvas.Pen;
    FCanvas.Brush = Other.FCanvas.Brush;
    FCanvas.FFont = Other.FCanvas.FFont;
  }
  return *this;
}

TBitmap::TBitmap(TBitmap&& Other) noexcept
    : FImage(std::move(Other.FImage)), FCanvas(*this),
      FWantWidth(std::exchange(Other.FWantWidth, 0)),
      FWantHeight(std::exchange(Other.FWantHeight, 0)) {
  // Together with the zeroed wanted sizes, this leaves Other an empty bitmap that can be used
  // again.
  Other.FImage = QImage();
  FCanvas.Pen = Other.FCanvas.Pen;
  FCanvas.Brush = Other.FCanvas.Brush;
  FCanvas.FFont = std::move(Other.FCanvas.FFont);
}

TBitmap& TBitmap::operator=(TBitmap&& Other) noexcept {
  // Without this test, moving a bitmap onto itself would clear its own image.
  if (this != &Other) {
    FImage = std::move(Other.FImage);
    Other.FImage = QImage();
    FWantWidth = std::exchange(Other.FWantWidth, 0);
    FWantHeight = std::exchange(Other.FWantHeight, 0);
    FCanvas.Pen = Other.FCanvas.Pen;
    FCanvas.Brush = Other.FCanvas.Brush;
    FCanvas.FFont = std::move(Other.FCanvas.FFont);
  }
  return *this;
}

// The image itself counts first: Image() may have been replaced from outside.
void TBitmap::SetWidth(int Width) {
  // On an empty bitmap, SetWidth(100) only records 100 as there is no height yet; SetHeight(50)
  // then creates the 100x50 image.
  SetSize(Width, FImage.isNull() ? FWantHeight : FImage.height());
}

void TBitmap::SetHeight(int Height) {
  SetSize(FImage.isNull() ? FWantWidth : FImage.width(), Height);
}

void TBitmap::SetSize(int Width, int Height) {
  Width = std::max(Width, 0);
  Height = std::max(Height, 0);
  // Keeps the pixels when the size is unchanged.
  if (Width == FImage.width() && Height == FImage.height()) {
    FWantWidth = Width;
    FWantHeight = Height;
    return;
  }
  // Made before any member changes, so the bitmap stays as it was if this throws.
  QImage Resized = BlackImage(Width, Height);
  if (!Resized.isNull() && !FImage.isNull()) {
    // The common top-left part is kept, and added space stays black. When either side becomes 0
    // the pixels are dropped, but the other side is remembered.
    int W = std::min(Width, FImage.width()), H = std::min(Height, FImage.height());
    for (int Y = 0; Y < H; ++Y)
      std::copy(Line(FImage, Y), Line(FImage, Y) + W, Line(Resized, Y));
  }
  FImage = std::move(Resized);
  FWantWidth = Width;
  FWantHeight = Height;
}

void TBitmap::LoadFromFile(const std::string& FileName) {
  ReadPictureFile(QString::fromStdString(FileName), *this);
}

// Writes BMP whatever the extension of FileName says.
void TBitmap::SaveToFile(const std::string& FileName) const {
  WritePictureFile(*this, QString::fromStdString(FileName), TPictureFormat::Bmp);
}

// FImage is replaced only after the size check and conversion succeed, so a throw leaves the old
// picture.
void TBitmap::SetImage(const QImage& Image) {
  if (Image.isNull() || Image.width() == 0 || Image.height() == 0) {
    FImage = QImage();
  } else {
    if (!funcs::BitmapSizeFits(Image.width(), Image.height()))
      throw funcs::EBitmapError(
          QCoreApplication::translate("platform", "Bitmap is too large").toStdString());
    QImage Converted = Image.convertToFormat(QImage::Format_RGB32);
    if (Converted.isNull())
      throw std::runtime_error(
          QCoreApplication::translate("platform", "Bitmap is too large").toStdString());
    // Makes one painting unit equal one pixel, whatever scale the given image had.
    Converted.setDevicePixelRatio(1.0);
    FImage = std::move(Converted);
  }
  // Clearing the image also sets these to 0, so an earlier wanted size is forgotten.
  FWantWidth = FImage.width();
  FWantHeight = FImage.height();
}

} // namespace platform
