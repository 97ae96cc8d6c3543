// A bitmap with a drawing surface, on a QImage (Format_RGB32, one image pixel per screen pixel).
#pragma once

#include <QImage>
#include <string>

#include "types.h"

namespace platform {

using funcs::TColor;

enum class TPenStyle { Solid, Dot, Clear };
enum class TBrushStyle { Solid, Clear, DiagCross };

struct TPen {
  TColor Color = funcs::clBlack;
  TPenStyle Style = TPenStyle::Solid;
};

struct TBrush {
  TColor Color = funcs::clWhite;
  TBrushStyle Style = TBrushStyle::Solid;
};

// An invalid colour, as reported for a pixel outside the bitmap.
inline constexpr TColor clInvalid = 0xFFFFFFFF;

class TBitmap;

// The drawing surface of one bitmap. Pen, brush and font persist between calls.
class TCanvas {
public:
  TPen Pen;
  TBrush Brush;

  void SetFont(const funcs::TSFont& Font);
  const funcs::TSFont& Font() const { return FFont; }

  // Sum of advances, and ascent + descent, in the current font.
  int TextWidth(const std::string& Text) const;
  int TextHeight(const std::string& Text) const;
  // The text's cell with its top-left corner at (X, Y): cell filled with the brush colour
  // (unless the brush is clear), glyphs in the font colour.
  void TextOut(int X, int Y, const std::string& Text);

  // Outline with the pen on columns X1 and X2-1, rows Y1 and Y2-1; the inside covered by the
  // brush (solid fill, or hatch lines only, or nothing).
  void Rectangle(int X1, int Y1, int X2, int Y2);
  // The source bitmap drawn with its top-left corner at (X, Y), clipped to this bitmap.
  void Draw(int X, int Y, const TBitmap& Source);
  // Source's edge rectangle (right and bottom excluded) copied onto Dest's, same size only.
  void CopyRect(const funcs::TRect& Dest, const TBitmap& Source, const funcs::TRect& SourceRect);
  // clInvalid outside the bitmap.
  TColor Pixel(int X, int Y) const;
  void SetPixel(int X, int Y, TColor Color);

private:
  friend class TBitmap;
  explicit TCanvas(TBitmap& Owner) : FOwner(&Owner) {}
  TBitmap* FOwner;
  funcs::TSFont FFont{"Tahoma", 8, funcs::clBlack, 0};
};

// A value type: copies are whole, independent bitmaps (pen, brush and font included).
class TBitmap {
public:
  TBitmap();
  TBitmap(const TBitmap& Other);
  TBitmap& operator=(const TBitmap& Other);
  TBitmap(TBitmap&& Other) noexcept;
  TBitmap& operator=(TBitmap&& Other) noexcept;
  ~TBitmap() = default;

  int Width() const { return FImage.width(); }
  int Height() const { return FImage.height(); }
  bool Empty() const { return FImage.isNull(); }
  // Resizing keeps the pixels that stay inside; new pixels are black. Throws
  // funcs::EBitmapError past the engine's bounds, before allocating.
  void SetWidth(int Width);
  void SetHeight(int Height);
  void SetSize(int Width, int Height);

  TCanvas& Canvas() { return FCanvas; }
  const TCanvas& Canvas() const { return FCanvas; }

  // Any picture file (ReadPictureFile: BMP through the engine's own reader). Throws
  // funcs::EBitmapError or std::runtime_error.
  void LoadFromFile(const std::string& FileName);
  // Uncompressed 24-bit BMP, written whole or not at all; an empty bitmap writes an empty file.
  // Throws std::runtime_error.
  void SaveToFile(const std::string& FileName) const;

  // The pixels, Format_RGB32. Null when empty.
  const QImage& Image() const { return FImage; }
  QImage& Image() { return FImage; }
  // Converted to Format_RGB32. Throws funcs::EBitmapError past the engine's bounds.
  void SetImage(const QImage& Image);

private:
  QImage FImage;
  TCanvas FCanvas;
  // The size asked for; the image takes it once both are non-zero (a width set before the
  // height is kept meanwhile).
  int FWantWidth = 0;
  int FWantHeight = 0;
};

} // namespace platform
