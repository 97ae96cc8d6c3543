/*
 * Turns a picture into the bytes of an uncompressed 24-bit BMP file held in memory. Both encoders
 * let StartFile check the size and write the headers, then fill the zeroed pixel area row by row,
 * starting with the picture's bottom row. An empty buffer from StartFile means an empty picture
 * and is returned as it is.
 */
#include "bmp_writer.h"

#include <cstring>

namespace funcs {

namespace {

constexpr std::size_t HeadersSize = 14 + 40;

void Put16(std::uint8_t* P, std::uint32_t V) {
  P[0] = std::uint8_t(V);
  P[1] = std::uint8_t(V >> 8);
}

void Put32(std::uint8_t* P, std::uint32_t V) {
  for (int i = 0; i < 4; ++i)
    P[i] = std::uint8_t(V >> (8 * i));
}

// Rows are padded to a multiple of four bytes: width 3 is 72 bits, (72 + 31) / 32 = 3 words, so 12
// bytes.
std::size_t Stride24(int Width) {
  return ((std::size_t(Width) * 24 + 31) / 32) * 4;
}

// The headers and room for the rows, all bytes zero; no bytes for an empty picture.
std::vector<std::uint8_t> StartFile(int Width, int Height) {
  if (Width <= 0 || Height <= 0) return {};
  if (!BitmapSizeFits(Width, Height)) throw EBitmapError("Bitmap is too large");
  const std::size_t ImageSize = Stride24(Width) * std::size_t(Height);
  std::vector<std::uint8_t> Out(HeadersSize + ImageSize, 0);
  std::uint8_t* P = Out.data();
  P[0] = 'B';
  P[1] = 'M';
  Put32(P + 2, std::uint32_t(Out.size()));
  Put32(P + 10, std::uint32_t(HeadersSize));
  P += 14;
  Put32(P, 40);
  Put32(P + 4, std::uint32_t(Width));
  // A positive height marks the rows as bottom-up, the order both encoders write.
  Put32(P + 8, std::uint32_t(Height));
  Put16(P + 12, 1);  // planes
  Put16(P + 14, 24); // bits per pixel
  Put32(P + 16, 0);  // uncompressed
  Put32(P + 20, std::uint32_t(ImageSize));
  Put32(P + 24, 2835); // 72 dpi
  Put32(P + 28, 2835);
  return Out;
}

// The top byte is dropped: 0x00112233 is stored as 33 22 11, blue first.
inline void PutSlot(std::uint8_t* P, std::uint32_t Slot) {
  P[0] = std::uint8_t(Slot);
  P[1] = std::uint8_t(Slot >> 8);
  P[2] = std::uint8_t(Slot >> 16);
}

} // namespace

std::vector<std::uint8_t> EncodeBmp24(const TFastDIB& Image) {
  const int Width = Image.Width();
  const int Rows = Image.Height() < 0 ? -Image.Height() : Image.Height();
  std::vector<std::uint8_t> Out = StartFile(Width, Rows);
  if (Out.empty()) return Out;
  const std::size_t Stride = Stride24(Width);
  std::vector<std::uint32_t> Line(static_cast<std::size_t>(Width));
  for (int i = 0; i < Rows; ++i) {
    // The file is bottom-up: its first row is the picture's bottom row.
    const int Row = Image.Height() < 0 ? Rows - 1 - i : i;
    std::uint8_t* P = Out.data() + HeadersSize + std::size_t(i) * Stride;
    // A 24-bit row is copied as stored; its padding stays zero from StartFile.
    if (Image.BitsPerPixel() == 24) {
      std::memcpy(P, Image.RowPtr(Row), std::size_t(Width) * 3);
      continue;
    }
    Image.DecodeRow(Row, Line.data());
    for (int x = 0; x < Width; ++x)
      PutSlot(P + 3 * std::size_t(x), Line[std::size_t(x)]);
  }
  return Out;
}

std::vector<std::uint8_t> EncodeBmp24(const std::uint32_t* TopDownPixels, int Width, int Height,
                                      std::size_t WordsPerLine) {
  std::vector<std::uint8_t> Out = StartFile(Width, Height);
  if (Out.empty()) return Out;
  const std::size_t Stride = Stride24(Width);
  for (int i = 0; i < Height; ++i) {
    const std::uint32_t* Src = TopDownPixels + std::size_t(Height - 1 - i) * WordsPerLine;
    std::uint8_t* P = Out.data() + HeadersSize + std::size_t(i) * Stride;
    for (int x = 0; x < Width; ++x)
      PutSlot(P + 3 * std::size_t(x), Src[x]);
  }
  return Out;
}

} // namespace funcs
