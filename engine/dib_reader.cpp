// The one parser for bitmaps from outside. Every byte is read through TByteReader, which checks
// each access against the bytes given; every size is computed in 64 bits and checked against
// the bounds before the picture is allocated.
#include "dib_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace funcs {

namespace {

const char* const kNotValid = "Bitmap image is not valid";
const char* const kUnsupportedCompression = "Unsupported bitmap compression";
const char* const kEmbeddedImage = "Unsupported bitmap compression (JPEG/PNG inside)";
const char* const kUnsupportedDepth = "Unsupported bitmap depth";
const char* const kTooLarge = "Bitmap is too large";

constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_RLE8 = 1;
constexpr std::uint32_t BI_RLE4 = 2;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::uint32_t BI_JPEG = 4;
constexpr std::uint32_t BI_PNG = 5;
constexpr std::uint32_t BI_ALPHABITFIELDS = 6;

constexpr std::uint64_t FileHeaderSize = 14;

// Little-endian reads at absolute offsets; anything outside the bytes is a truncated bitmap.
class TByteReader {
public:
  explicit TByteReader(std::span<const std::uint8_t> Bytes) : FBytes(Bytes) {}

  std::uint64_t Size() const { return FBytes.size(); }
  bool Has(std::uint64_t Offset, std::uint64_t Count) const {
    return Offset <= FBytes.size() && Count <= FBytes.size() - Offset;
  }
  std::uint8_t U8(std::uint64_t Offset) const {
    Need(Offset, 1);
    return FBytes[Offset];
  }
  std::uint16_t U16(std::uint64_t Offset) const {
    Need(Offset, 2);
    return std::uint16_t(FBytes[Offset] | (FBytes[Offset + 1] << 8));
  }
  std::uint32_t U32(std::uint64_t Offset) const {
    Need(Offset, 4);
    return std::uint32_t(FBytes[Offset]) | (std::uint32_t(FBytes[Offset + 1]) << 8) |
           (std::uint32_t(FBytes[Offset + 2]) << 16) | (std::uint32_t(FBytes[Offset + 3]) << 24);
  }
  std::int32_t I32(std::uint64_t Offset) const { return std::int32_t(U32(Offset)); }
  // The bytes that exist of [Offset, Offset + Count): possibly fewer, possibly none.
  std::span<const std::uint8_t> Clip(std::uint64_t Offset, std::uint64_t Count) const {
    if (Offset >= FBytes.size()) return {};
    return FBytes.subspan(Offset, std::min<std::uint64_t>(Count, FBytes.size() - Offset));
  }

private:
  void Need(std::uint64_t Offset, std::uint64_t Count) const {
    if (!Has(Offset, Count)) throw EBitmapError(kNotValid);
  }
  std::span<const std::uint8_t> FBytes;
};

struct THeader {
  std::uint64_t Size = 0; // bytes of the information header
  bool Core = false;      // 12-byte header: three-byte colour entries
  std::int64_t Width = 0;
  std::int64_t Height = 0; // with its sign
  int Bits = 0;
  std::uint32_t Compression = BI_RGB;
  std::uint32_t SizeImage = 0;
  std::uint32_t ClrUsed = 0;
  std::uint32_t Masks[3] = {0, 0, 0}; // R, G, B
  std::uint64_t MaskBytesAfter = 0;   // masks stored after the header (40-byte headers)

  std::int64_t Rows() const { return Height < 0 ? -Height : Height; }
  std::int64_t Stride() const { return ((Width * Bits + 31) / 32) * 4; }
  bool Rle() const { return Compression == BI_RLE8 || Compression == BI_RLE4; }
};

// Reads and checks the information header at Base; everything that can refuse the picture is
// decided here, before anything is allocated.
THeader ReadHeader(const TByteReader& R, std::uint64_t Base) {
  THeader H;
  H.Size = R.U32(Base);
  switch (H.Size) {
  case 12:
  case 40:
  case 52:
  case 56:
  case 64: // OS/2 2.x: its first 40 bytes are laid out as the 40-byte header
  case 108:
  case 124:
    break;
  default:
    throw EBitmapError(kNotValid);
  }
  if (!R.Has(Base, H.Size)) throw EBitmapError(kNotValid);

  if (H.Size == 12) {
    H.Core = true;
    H.Width = R.U16(Base + 4);
    H.Height = R.U16(Base + 6);
    H.Bits = R.U16(Base + 10);
  } else {
    H.Width = R.I32(Base + 4);
    H.Height = R.I32(Base + 8);
    H.Bits = R.U16(Base + 14);
    H.Compression = R.U32(Base + 16);
    H.SizeImage = R.U32(Base + 20);
    H.ClrUsed = R.U32(Base + 32);
  }

  switch (H.Compression) {
  case BI_RGB:
  case BI_RLE8:
  case BI_RLE4:
  case BI_BITFIELDS:
  case BI_ALPHABITFIELDS:
    break;
  case BI_JPEG:
  case BI_PNG:
    // In the OS/2 header, 4 is a 24-bit run-length code, not an embedded picture.
    throw EBitmapError(H.Size == 64 ? kUnsupportedCompression : kEmbeddedImage);
  default:
    throw EBitmapError(kUnsupportedCompression);
  }
  switch (H.Bits) {
  case 1:
  case 4:
  case 8:
  case 16:
  case 24:
  case 32:
    break;
  default:
    throw EBitmapError(kUnsupportedDepth);
  }
  bool BitFields = H.Compression == BI_BITFIELDS || H.Compression == BI_ALPHABITFIELDS;
  if ((H.Compression == BI_RLE8 && H.Bits != 8) || (H.Compression == BI_RLE4 && H.Bits != 4) ||
      (BitFields && H.Bits != 16 && H.Bits != 32))
    throw EBitmapError(kUnsupportedCompression);

  if (H.Width <= 0 || H.Height == 0) throw EBitmapError(kNotValid);
  // Run-length data is laid out bottom-up only.
  if (H.Height < 0 && H.Rle()) throw EBitmapError(kNotValid);
  if (!BitmapSizeFits(H.Width, H.Rows())) throw EBitmapError(kTooLarge);

  if (BitFields) {
    // 52 bytes and more carry the masks inside the header; the 40-byte one has them after it.
    std::uint64_t At = Base + 40;
    if (H.Size == 40 || H.Size == 64)
      H.MaskBytesAfter = H.Compression == BI_ALPHABITFIELDS ? 16 : 12;
    if (H.Size == 64) At = Base + H.Size;
    for (int i = 0; i < 3; ++i)
      H.Masks[i] = R.U32(At + 4 * std::uint64_t(i));
  }
  return H;
}

// Colour-table entries stored in the bitmap (the rest stay zero), and the bytes the table takes.
std::uint64_t TableEntries(const THeader& H) {
  if (H.Bits > 8) return H.ClrUsed; // an optional palette that DIBs store before their pixels
  std::uint64_t Full = std::uint64_t(1) << H.Bits;
  if (H.Core || H.ClrUsed == 0) return Full;
  return H.ClrUsed;
}

std::uint64_t TableBytes(const THeader& H) {
  return TableEntries(H) * (H.Core ? 3 : 4);
}

void ReadColorTable(const TByteReader& R, const THeader& H, std::uint64_t At, TFastDIB& Image) {
  if (H.Bits > 8) return;
  const std::uint64_t EntrySize = H.Core ? 3 : 4;
  const std::uint64_t Count = std::min<std::uint64_t>(TableEntries(H), 256);
  auto& Table = Image.ColorTable();
  for (std::uint64_t i = 0; i < Count; ++i) {
    std::uint64_t Entry = At + i * EntrySize;
    if (!R.Has(Entry, 3)) break;
    Table[4 * i] = R.U8(Entry);
    Table[4 * i + 1] = R.U8(Entry + 1);
    Table[4 * i + 2] = R.U8(Entry + 2);
  }
}

// Rows in file order into pixels that are not zeroed; a top-down picture is turned bottom-up on
// the way. Bytes the data lacks (a truncated file) are black.
void CopyRows(std::span<const std::uint8_t> Src, const THeader& H, TFastDIB& Image) {
  const std::size_t Stride = std::size_t(H.Stride());
  const std::size_t Rows = std::size_t(H.Rows());
  const std::span<std::uint8_t> Dst = Image.Pixels();
  if (H.Height > 0) {
    const std::size_t Have = std::min(Src.size(), Dst.size());
    if (Have > 0) std::memcpy(Dst.data(), Src.data(), Have);
    std::memset(Dst.data() + Have, 0, Dst.size() - Have);
    return;
  }
  for (std::size_t r = 0; r < Rows; ++r) {
    std::uint8_t* Row = Image.RowPtr(int(Rows - 1 - r));
    const std::size_t At = r * Stride;
    const std::size_t Have = At < Src.size() ? std::min(Stride, Src.size() - At) : 0;
    if (Have > 0) std::memcpy(Row, Src.data() + At, Have);
    std::memset(Row + Have, 0, Stride - Have);
  }
}

// The published run-length rules. Writes nothing beyond a row's end or past the last row; a
// truncated stream keeps what it decoded.
void DecodeRle(const TByteReader& R, const THeader& H, TFastDIB& Image) {
  const std::int64_t Width = H.Width;
  const std::int64_t Rows = H.Rows();
  const bool Four = H.Compression == BI_RLE4;
  std::int64_t X = 0, Y = 0;
  auto Put = [&](unsigned Index) {
    if (X < Width && Y < Rows) {
      std::uint8_t* Row = Image.RowPtr(int(Y));
      if (Four) {
        std::uint8_t& B = Row[X >> 1];
        B = (X & 1) ? std::uint8_t((B & 0xF0) | (Index & 0x0F))
                    : std::uint8_t((B & 0x0F) | ((Index & 0x0F) << 4));
      } else {
        Row[X] = std::uint8_t(Index);
      }
    }
    ++X;
  };
  std::uint64_t Pos = 0;
  while (Y < Rows && R.Has(Pos, 2)) {
    const unsigned Count = R.U8(Pos), Value = R.U8(Pos + 1);
    Pos += 2;
    if (Count > 0) {
      // Encoded run; RLE4 alternates the two nibbles, high one first.
      const unsigned Take = unsigned(std::clamp<std::int64_t>(Width - X, 0, Count));
      for (unsigned i = 0; i < Take; ++i)
        Put(Four ? ((i & 1) ? (Value & 0x0F) : (Value >> 4)) : Value);
      X += Count - Take;
      continue;
    }
    if (Value == 0) { // end of line
      X = 0;
      ++Y;
    } else if (Value == 1) { // end of bitmap
      return;
    } else if (Value == 2) { // delta
      if (!R.Has(Pos, 2)) return;
      X += R.U8(Pos);
      Y += R.U8(Pos + 1);
      Pos += 2;
    } else { // absolute run of Value pixels, padded to a 16-bit boundary
      const std::uint64_t Bytes = Four ? (Value + 1) / 2 : Value;
      for (unsigned i = 0; i < Value; ++i) {
        const std::uint64_t At = Pos + (Four ? i / 2 : i);
        if (!R.Has(At, 1)) return;
        const unsigned B = R.U8(At);
        Put(Four ? ((i & 1) ? (B & 0x0F) : (B >> 4)) : B);
      }
      Pos += (Bytes + 1) & ~std::uint64_t(1);
    }
  }
}

// Everything after the headers. Pixels: the bytes of the pixel data there are (uncompressed:
// at most Rows x Stride; run-length: the whole stream). With Keep, the bytes stay alive as long
// as it does, and a bottom-up uncompressed picture whose rows are all there keeps them in place.
void Decode(const TByteReader& R, const THeader& H, std::uint64_t TableAt,
            std::span<const std::uint8_t> PixelData, const std::shared_ptr<const void>* Keep,
            TFastDIB& Image) {
  TFastDIB Out;
  const int Width = int(H.Width), Rows = int(H.Rows());
  const std::uint64_t Full = std::uint64_t(H.Stride() * H.Rows());
  if (H.Rle())
    Out.Allocate(Width, Rows, H.Bits); // runs leave pixels out: those are index 0
  else if (Keep && H.Height > 0 && PixelData.size() >= Full)
    Out.AdoptPixels(Width, Rows, H.Bits, PixelData.data(), *Keep);
  else
    Out.AllocateForOverwrite(Width, Rows, H.Bits);
  if (H.Compression == BI_BITFIELDS || H.Compression == BI_ALPHABITFIELDS)
    Out.SetMasks(H.Masks[0], H.Masks[1], H.Masks[2]);
  ReadColorTable(R, H, TableAt, Out);
  if (H.Rle())
    DecodeRle(TByteReader(PixelData), H, Out);
  else if (!Out.PixelsAdopted())
    CopyRows(PixelData, H, Out);
  Image = std::move(Out);
}

void ReadBmp(std::span<const std::uint8_t> Bytes, const std::shared_ptr<const void>* Keep,
             TFastDIB& Image) {
  TByteReader R(Bytes);
  const std::uint64_t FileSizeField = R.U32(2);
  const std::uint64_t PixelOffset = R.U32(10);
  const THeader H = ReadHeader(R, FileHeaderSize);
  if (PixelOffset > R.Size()) throw EBitmapError(kNotValid);
  const std::uint64_t TableAt = FileHeaderSize + H.Size + H.MaskBytesAfter;
  std::span<const std::uint8_t> PixelData;
  if (H.Rle()) {
    // The stream runs to the file size field, but never past the bytes that are there; a field
    // too small to hold any pixels is taken as the real size.
    std::uint64_t End = FileSizeField > PixelOffset ? FileSizeField : R.Size();
    PixelData = R.Clip(PixelOffset, End - PixelOffset);
  } else {
    PixelData = R.Clip(PixelOffset, std::uint64_t(H.Stride() * H.Rows()));
  }
  Decode(R, H, TableAt, PixelData, Keep, Image);
}

void ReadDib(std::span<const std::uint8_t> Bytes, const std::shared_ptr<const void>* Keep,
             TFastDIB& Image) {
  TByteReader R(Bytes);
  const THeader H = ReadHeader(R, 0);
  const std::uint64_t TableAt = H.Size + H.MaskBytesAfter;
  const std::uint64_t PixelAt = TableAt + TableBytes(H);
  if (PixelAt > R.Size()) throw EBitmapError(kNotValid);
  // The image size field bounds the pixels; 0 (allowed for uncompressed pictures) means the
  // picture's own size.
  std::uint64_t Count = H.SizeImage;
  if (!H.Rle()) {
    const std::uint64_t Full = std::uint64_t(H.Stride() * H.Rows());
    Count = Count == 0 ? Full : std::min(Count, Full);
  } else if (Count == 0) {
    Count = R.Size() - PixelAt;
  }
  Decode(R, H, TableAt, R.Clip(PixelAt, Count), Keep, Image);
}

// A bare DIB starts with its header size, which is never the two bytes "BM".
bool LooksLikeBmpFile(std::span<const std::uint8_t> Bytes) {
  return Bytes.size() >= 2 && Bytes[0] == 'B' && Bytes[1] == 'M';
}

} // namespace

void ReadBmpBytes(std::span<const std::uint8_t> Bytes, TFastDIB& Image) {
  ReadBmp(Bytes, nullptr, Image);
}

void ReadDibBytes(std::span<const std::uint8_t> Bytes, TFastDIB& Image) {
  ReadDib(Bytes, nullptr, Image);
}

void ReadBmpOrDibBytes(std::span<const std::uint8_t> Bytes, TFastDIB& Image) {
  if (LooksLikeBmpFile(Bytes))
    ReadBmp(Bytes, nullptr, Image);
  else
    ReadDib(Bytes, nullptr, Image);
}

void ReadBmpBytesInPlace(std::span<const std::uint8_t> Bytes, std::shared_ptr<const void> Keep,
                         TFastDIB& Image) {
  ReadBmp(Bytes, &Keep, Image);
}

void ReadBmpOrDibBytesInPlace(std::span<const std::uint8_t> Bytes, std::shared_ptr<const void> Keep,
                              TFastDIB& Image) {
  if (LooksLikeBmpFile(Bytes))
    ReadBmp(Bytes, &Keep, Image);
  else
    ReadDib(Bytes, &Keep, Image);
}

} // namespace funcs
