/*
 * Holds a bitmap's pixels and turns its rows into 0x00RRGGBB words. Reformat settles depth, stride
 * and masks for fresh and for adopted pixels alike; write access goes through Writable, which
 * first copies adopted pixels into a buffer of the image's own. The masks are stored with their
 * shift and width, from which TChannel builds the table look-up that PixelAt and DecodeRow use.
 * ReadBmpFile loads a file into memory and hands it to the parser in dib_reader.h, which fills the
 * image.
 */
#include "fastdib.h"

#include "dib_reader.h"
#include "flat_image.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

namespace funcs {

namespace {

// Reformat turns depth 0 into 32 before it asks, so 0 counts as invalid here.
bool ValidDepth(int Bits) {
  return Bits == 1 || Bits == 4 || Bits == 8 || Bits == 16 || Bits == 24 || Bits == 32;
}

// Channel value v of width n widened to 8 bits: bit replication up to 7 bits, the top 8 bits of
// a wider channel (its low bits would be noise).
constexpr std::uint32_t Expand(std::uint32_t v, int n) {
  // Repeating the top bits at the low end maps 0 to 0 and the largest value to 255: with n = 5, 31
  // gives 248 | 7 = 255 and 16 gives 128 | 4 = 132.
  switch (n) {
  case 0:
    return 0;
  case 1:
    return v ? 255 : 0;
  case 2:
    return (v << 6) | (v << 4) | (v << 2) | v;
  case 3:
    return ((v << 5) | (v << 2) | (v >> 1)) & 0xFF;
  case 4:
    return (v << 4) | v;
  case 5:
    return ((v << 3) | (v >> 2)) & 0xFF;
  case 6:
    return ((v << 2) | (v >> 4)) & 0xFF;
  case 7:
    return ((v << 1) | (v >> 6)) & 0xFF;
  case 8:
    return v & 0xFF;
  default:
    return (v >> (n - 8)) & 0xFF;
  }
}

// Width of a mask: the span from its lowest to its highest set bit. Holes inside the span are
// read as zero bits of the channel.
inline int MaskSpan(std::uint32_t Mask) {
  // 0x07E0 has 21 zero bits above and 5 below, so its span is 32 - 21 - 5 = 6. An empty mask has
  // 32 on both counts and would give -32, which is no table index.
  if (Mask == 0) return 0;
  return 32 - std::countl_zero(Mask) - std::countr_zero(Mask);
}

// countr_zero(0) is 32, and shifting a 32-bit word by 32 is undefined, so an empty mask gets shift
// 0.
inline int MaskShift(std::uint32_t Mask) {
  return Mask == 0 ? 0 : std::countr_zero(Mask);
}

// Expand(v, n) for every n up to 8 and every v, so that decoding a channel is one look-up.
struct TExpandTables {
  // Indexed by channel width, then by value. Row 0 holds zeros, so a channel without a mask
  // decodes to 0.
  std::uint8_t T[9][256];
};
constexpr TExpandTables MakeExpandTables() {
  TExpandTables E{};
  // A value too large for n bits gets the entry of its low n bits, so every slot is filled.
  for (int n = 0; n <= 8; ++n)
    for (std::uint32_t v = 0; v < 256; ++v)
      E.T[n][v] = std::uint8_t(Expand(n == 0 ? 0 : v & ((1u << n) - 1), n));
  return E;
}
constexpr TExpandTables ExpandTables = MakeExpandTables();

// One channel of a bit-field word: (word AND mask) shifted down to at most 8 bits (a wider
// channel loses its low bits here), then widened by the table.
struct TChannel {
  std::uint32_t Mask;
  int Shift;
  const std::uint8_t* Table;

  // S and Bits must be the shift and span of M. A 10-bit mask 0x3FF00000 has shift 20; it becomes
  // 22 with table 8, so a full channel gives 1023 >> 2 = 255. At most 8 bits survive the shift,
  // which keeps the index below 256.
  TChannel(std::uint32_t M, int S, int Bits)
      : Mask(M), Shift(Bits > 8 ? S + Bits - 8 : S), Table(ExpandTables.T[Bits > 8 ? 8 : Bits]) {}
  std::uint32_t operator()(std::uint32_t Word) const { return Table[(Word & Mask) >> Shift]; }
};

inline std::uint32_t Load16(const std::uint8_t* P) {
  return std::uint32_t(P[0]) | (std::uint32_t(P[1]) << 8);
}

inline std::uint32_t Load32(const std::uint8_t* P) {
  std::uint32_t W;
  // memcpy, because P need not be aligned for a 32-bit read.
  std::memcpy(&W, P, 4);
  if constexpr (std::endian::native == std::endian::big)
    W = ((W & 0xFF) << 24) | ((W & 0xFF00) << 8) | ((W >> 8) & 0xFF00) | (W >> 24);
  return W;
}

// Index must be below 256. The entry's fourth byte is dropped, which leaves the top byte of the
// slot 0.
inline std::uint32_t TableSlot(const std::array<std::uint8_t, 1024>& T, unsigned Index) {
  const std::uint8_t* E = T.data() + 4 * Index;
  return std::uint32_t(E[0]) | (std::uint32_t(E[1]) << 8) | (std::uint32_t(E[2]) << 16);
}

inline TColorTriple SlotToTriple(std::uint32_t S) {
  TColorTriple C;
  C.B = std::uint8_t(S);
  C.G = std::uint8_t(S >> 8);
  C.R = std::uint8_t(S >> 16);
  return C;
}

constexpr std::uint32_t Mask555[3] = {0x7C00, 0x03E0, 0x001F};

} // namespace

// Allocates nothing: the buffer changes hands with FStore, so the pointer taken over in FData
// stays valid.
TFastDIB::TFastDIB(TFastDIB&& Other) noexcept
    : FWidth(std::exchange(Other.FWidth, 0)), FHeight(std::exchange(Other.FHeight, 0)),
      FBitsPerPixel(std::exchange(Other.FBitsPerPixel, 0)),
      FStride(std::exchange(Other.FStride, 0)), FData(std::exchange(Other.FData, nullptr)),
      FSize(std::exchange(Other.FSize, 0)), FStore(std::move(Other.FStore)),
      FOwned(std::exchange(Other.FOwned, false)), FTopDown(std::exchange(Other.FTopDown, false)),
      FColorTable(Other.FColorTable), FHasMasks(std::exchange(Other.FHasMasks, false)),
      FMasks(std::exchange(Other.FMasks, {})), FShift(std::exchange(Other.FShift, {})),
      FBits(std::exchange(Other.FBits, {})) {
  Other.FStore.reset();
  Other.FColorTable.fill(0);
}

TFastDIB& TFastDIB::operator=(TFastDIB&& Other) noexcept {
  // On a self-move, resetting FStore and clearing the colour table would destroy the image.
  if (this != &Other) {
    FWidth = std::exchange(Other.FWidth, 0);
    FHeight = std::exchange(Other.FHeight, 0);
    FBitsPerPixel = std::exchange(Other.FBitsPerPixel, 0);
    FStride = std::exchange(Other.FStride, 0);
    FData = std::exchange(Other.FData, nullptr);
    FSize = std::exchange(Other.FSize, 0);
    FStore = std::move(Other.FStore);
    Other.FStore.reset();
    FOwned = std::exchange(Other.FOwned, false);
    FTopDown = std::exchange(Other.FTopDown, false);
    FColorTable = Other.FColorTable;
    Other.FColorTable.fill(0);
    FHasMasks = std::exchange(Other.FHasMasks, false);
    FMasks = std::exchange(Other.FMasks, {});
    FShift = std::exchange(Other.FShift, {});
    FBits = std::exchange(Other.FBits, {});
  }
  return *this;
}

TFastDIB::TFastDIB(const TFastDIB& Other)
    : FWidth(Other.FWidth), FHeight(Other.FHeight), FBitsPerPixel(Other.FBitsPerPixel),
      FStride(Other.FStride), FData(Other.FData), FSize(Other.FSize), FStore(Other.FStore),
      FTopDown(Other.FTopDown), FColorTable(Other.FColorTable), FHasMasks(Other.FHasMasks),
      FMasks(Other.FMasks), FShift(Other.FShift), FBits(Other.FBits) {
  // FOwned is still false here, which is right for adopted pixels: both images share FStore. Own
  // pixels need a new buffer, since FOwned promises that nothing else refers to it.
  if (Other.FOwned) {
    TakeFresh(Other.FSize, false);
    // The bytes keep their stored order, so the FTopDown copied above still fits them.
    std::memcpy(const_cast<std::uint8_t*>(FData), Other.FData, FSize);
  }
}

TFastDIB& TFastDIB::operator=(const TFastDIB& Other) {
  // The copy is finished before this image changes, so a failed allocation leaves it as it was.
  if (this != &Other) *this = TFastDIB(Other);
  return *this;
}

// Replacing FStore may free the old pixels, so a caller that still needs them must hold them
// elsewhere. Size 0 leaves FData null and FOwned false.
void TFastDIB::TakeFresh(std::size_t Size, bool Zeroed) {
  std::shared_ptr<std::uint8_t[]> Fresh;
  if (Size > 0)
    Fresh = Zeroed ? std::make_shared<std::uint8_t[]>(Size)
                   : std::make_shared_for_overwrite<std::uint8_t[]>(Size);
  FData = Fresh.get();
  FSize = Size;
  FStore = std::move(Fresh);
  FOwned = Size > 0;
}

std::uint8_t* TFastDIB::Writable() {
  if (!FOwned && FSize > 0) {
    const std::uint8_t* Adopted = FData;
    // Keeps the adopted memory alive until the copy below is done, because TakeFresh overwrites
    // FStore.
    std::shared_ptr<const void> Keep = std::move(FStore);
    TakeFresh(FSize, false);
    std::memcpy(const_cast<std::uint8_t*>(FData), Adopted, FSize);
  }
  // Own memory: FStore holds it as a writable buffer made by TakeFresh.
  return const_cast<std::uint8_t*>(FData);
}

void TFastDIB::Allocate(int Width, int Height, int BitsPerPixel) {
  Reformat(Width, Height, BitsPerPixel, TFill::Zeroed);
}

void TFastDIB::AllocateForOverwrite(int Width, int Height, int BitsPerPixel) {
  Reformat(Width, Height, BitsPerPixel, TFill::ForOverwrite);
}

void TFastDIB::AdoptPixels(int Width, int Height, int BitsPerPixel, const std::uint8_t* Data,
                           std::shared_ptr<const void> Keep, bool TopDown) {
  // Built aside and moved in last, so a size or depth that Reformat refuses leaves this image
  // unchanged.
  TFastDIB Format;
  Format.Reformat(Width, Height, BitsPerPixel, TFill::None);
  Format.FData = Format.FSize > 0 ? Data : nullptr;
  Format.FStore = std::move(Keep);
  Format.FOwned = false;
  Format.FTopDown = TopDown;
  *this = std::move(Format);
}

void TFastDIB::Reformat(int Width, int Height, int BitsPerPixel, TFill Fill) {
  bool DisplayDepth = BitsPerPixel == 0;
  int Bits = DisplayDepth ? 32 : BitsPerPixel;
  if (!ValidDepth(Bits)) throw EBitmapError("Unsupported bitmap depth");
  if (Width < 0) throw EBitmapError("Bitmap image is not valid");
  // Widened before negating, since the smallest int has no positive counterpart.
  std::int64_t Rows = Height < 0 ? -std::int64_t(Height) : std::int64_t(Height);
  if (!BitmapSizeFits(Width, Rows)) throw EBitmapError("Bitmap is too large");
  // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
  // units, 12 bytes. The size check above keeps the result within int.
  std::int64_t Stride = ((std::int64_t(Width) * Bits + 31) / 32) * 4;

  // The channel layout the new format has.
  bool HasMasks = DisplayDepth;
  // Depth 0 and an explicit 32 both give 32-bit pixels, but only the first has masks; for the
  // second they stay 0.
  std::array<std::uint32_t, 3> Masks{};
  if (DisplayDepth)
    Masks = {0xFF0000, 0x00FF00, 0x0000FF};
  else if (Bits == 16)
    Masks = {Mask555[0], Mask555[1], Mask555[2]};

  std::array<int, 3> Widths{};
  for (int i = 0; i < 3; ++i)
    Widths[i] = MaskSpan(Masks[i]);

  // Adopted pixels never count as the same format, so allocating over them yields a fresh buffer.
  // On a match the pixels, colour table and row order all stay.
  bool Same = FOwned && FWidth == Width && FHeight == Height && FBitsPerPixel == Bits &&
              FHasMasks == HasMasks && FBits == Widths;
  if (!Same) {
    FTopDown = false;
    // FSize is set without any memory behind it; AdoptPixels supplies FData and FStore right
    // after.
    if (Fill == TFill::None) {
      FData = nullptr;
      FStore.reset();
      FOwned = false;
      FSize = std::size_t(Stride * Rows);
    } else {
      TakeFresh(std::size_t(Stride * Rows), Fill == TFill::Zeroed);
    }
    FColorTable.fill(0);
  }
  FWidth = Width;
  FHeight = Height;
  FBitsPerPixel = Bits;
  FStride = int(Stride);
  FHasMasks = HasMasks;
  FMasks = Masks;
  for (int i = 0; i < 3; ++i) {
    FShift[i] = MaskShift(Masks[i]);
    FBits[i] = Widths[i];
  }
}

// Changes how the pixel words are read, not the words themselves.
void TFastDIB::SetMasks(std::uint32_t Red, std::uint32_t Green, std::uint32_t Blue) {
  if (Red == 0 && Green == 0 && Blue == 0) {
    // No bit fields: 16 bits read as 5-5-5, 32 bits as bytes.
    FHasMasks = false;
    if (FBitsPerPixel == 16)
      FMasks = {Mask555[0], Mask555[1], Mask555[2]};
    else
      FMasks = {};
  } else {
    FHasMasks = true;
    FMasks = {Red, Green, Blue};
  }
  // Shift and width must follow the masks: TChannel relies on them, and Reformat compares the
  // widths.
  for (int i = 0; i < 3; ++i) {
    FShift[i] = MaskShift(FMasks[i]);
    FBits[i] = MaskSpan(FMasks[i]);
  }
}

TColorTriple TFastDIB::PixelAt(int Row, int Col) const {
  const std::uint8_t* P = RowPtr(Row);
  switch (FBitsPerPixel) {
  case 1:
    // The leftmost pixel sits in the highest bit: column 10 is in byte 1, shifted down by 7 - 2 =
    // 5.
    return SlotToTriple(TableSlot(FColorTable, (P[Col >> 3] >> (7 - (Col & 7))) & 1));
  case 4:
    // An even column is the high half of its byte, an odd one the low half.
    return SlotToTriple(
        TableSlot(FColorTable, (Col & 1) ? (P[Col >> 1] & 0x0F) : (P[Col >> 1] >> 4)));
  case 8:
    return SlotToTriple(TableSlot(FColorTable, P[Col]));
  case 16: {
    return SlotToTriple(MaskedSlot(Load16(P + 2 * std::size_t(Col))));
  }
  case 24: {
    const std::uint8_t* Q = P + 3 * std::size_t(Col);
    TColorTriple C;
    C.B = Q[0];
    C.G = Q[1];
    C.R = Q[2];
    return C;
  }
  case 32: {
    const std::uint8_t* Q = P + 4 * std::size_t(Col);
    if (!FHasMasks) {
      TColorTriple C;
      C.B = Q[0];
      C.G = Q[1];
      C.R = Q[2];
      return C;
    }
    return SlotToTriple(MaskedSlot(Load32(Q)));
  }
  default:
    return TColorTriple{0, 0, 0};
  }
}

std::uint32_t TFastDIB::MaskedSlot(std::uint32_t Word) const {
  const TChannel R(FMasks[0], FShift[0], FBits[0]), G(FMasks[1], FShift[1], FBits[1]),
      B(FMasks[2], FShift[2], FBits[2]);
  return B(Word) | (G(Word) << 8) | (R(Word) << 16);
}

void TFastDIB::DecodeRow(int Row, std::uint32_t* Out) const {
  DecodeRow(Row, Out, 0, FWidth);
}

void TFastDIB::DecodeRow(int Row, std::uint32_t* Out, int First, int Count) const {
  // Returns before RowPtr, so an empty range touches no pixels.
  if (Count <= 0) return;
  const std::uint8_t* P = RowPtr(Row);
  const int End = First + Count;
  std::uint32_t Pal[256];
  // Decoding the palette once per call fills 2, 16 or 256 entries, as many as an index of that
  // depth can reach.
  if (FBitsPerPixel == 1 || FBitsPerPixel == 4 || FBitsPerPixel == 8)
    for (unsigned i = 0; i < (1u << FBitsPerPixel); ++i)
      Pal[i] = TableSlot(FColorTable, i);
  switch (FBitsPerPixel) {
  case 1:
    for (int i = First; i < End; ++i)
      *Out++ = Pal[(P[i >> 3] >> (7 - (i & 7))) & 1];
    return;
  case 4:
    for (int i = First; i < End; ++i)
      *Out++ = Pal[(i & 1) ? (P[i >> 1] & 0x0F) : (P[i >> 1] >> 4)];
    return;
  case 8:
    for (int i = First; i < End; ++i)
      *Out++ = Pal[P[i]];
    return;
  case 24:
    Decode24(P + 3 * std::size_t(First), Out, Count);
    return;
  case 32:
    // Standard 8-8-8 masks give the same result as no masks, so both skip the channel tables.
    if (!FHasMasks || (FMasks[0] == 0xFF0000 && FMasks[1] == 0x00FF00 && FMasks[2] == 0x0000FF)) {
      // Bytes B, G, R, x: the word itself with the top byte cleared.
      for (int i = First; i < End; ++i)
        *Out++ = Load32(P + 4 * std::size_t(i)) & 0x00FFFFFF;
    } else {
      // Set up once for the whole range, where MaskedSlot does it for each pixel.
      const TChannel R(FMasks[0], FShift[0], FBits[0]), G(FMasks[1], FShift[1], FBits[1]),
          B(FMasks[2], FShift[2], FBits[2]);
      for (int i = First; i < End; ++i) {
        const std::uint32_t V = Load32(P + 4 * std::size_t(i));
        *Out++ = B(V) | (G(V) << 8) | (R(V) << 16);
      }
    }
    return;
  case 16: {
    const TChannel R(FMasks[0], FShift[0], FBits[0]), G(FMasks[1], FShift[1], FBits[1]),
        B(FMasks[2], FShift[2], FBits[2]);
    for (int i = First; i < End; ++i) {
      const std::uint32_t V = Load16(P + 2 * std::size_t(i));
      *Out++ = B(V) | (G(V) << 8) | (R(V) << 16);
    }
    return;
  }
  default:
    std::fill(Out, Out + Count, 0u);
    return;
  }
}

// Must accept the same formats as the quick 32-bit branch of DecodeRow.
bool TFastDIB::PlainWords() const {
  return FBitsPerPixel == 32 &&
         (!FHasMasks || (FMasks[0] == 0xFF0000 && FMasks[1] == 0x00FF00 && FMasks[2] == 0x0000FF));
}

void TFastDIB::FlipVertical() {
  if (FHeight >= 0) return;
  const int Rows = -FHeight;
  std::vector<std::uint8_t> Tmp(static_cast<std::size_t>(FStride));
  // Swaps rows from the outside in; with 3 rows, 0 and 2 change places and 1 stays. The first
  // RowPtr call copies adopted pixels, so later pointers all lie in one buffer.
  for (int Top = 0, Bottom = Rows - 1; Top < Bottom; ++Top, --Bottom) {
    std::memcpy(Tmp.data(), RowPtr(Top), std::size_t(FStride));
    std::memcpy(RowPtr(Top), RowPtr(Bottom), std::size_t(FStride));
    std::memcpy(RowPtr(Bottom), Tmp.data(), std::size_t(FStride));
  }
  // Set last; RowOffset uses the size of FHeight without its sign, so the swaps above work while
  // it is negative.
  FHeight = Rows;
}

void TFastDIB::ReadBmpFile(const std::string& FileName) {
  constexpr std::uintmax_t MaxFileBytes = std::uintmax_t(1) << 30;
  std::error_code Error;
  // Looked at before opening: a FIFO would wait for a writer, a device might never end.
  const std::filesystem::file_status Status = std::filesystem::status(FileName, Error);
  if (Error) throw std::runtime_error("Cannot open file \"" + FileName + "\": " + Error.message());
  if (std::filesystem::is_directory(Status))
    throw std::runtime_error("Cannot read file \"" + FileName + "\": it is a folder");
  if (!std::filesystem::is_regular_file(Status))
    throw std::runtime_error("Cannot read file \"" + FileName + "\": it is not a regular file");
  std::ifstream In(FileName, std::ios::binary);
  if (!In) throw std::runtime_error("Cannot open file \"" + FileName + "\"");
  const std::uintmax_t Size = std::filesystem::file_size(FileName, Error);
  if (Error) throw std::runtime_error("Cannot read file \"" + FileName + "\"");
  // Checked before allocating, so a huge file costs no memory.
  if (Size > MaxFileBytes) throw EBitmapError("Bitmap is too large");
  // Read once into memory that is not zeroed first; the picture keeps its pixels there.
  std::shared_ptr<std::uint8_t[]> Bytes =
      std::make_shared_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(Size));
  In.read(reinterpret_cast<char*>(Bytes.get()), std::streamsize(Size));
  // Only bad() is an error here: a short read sets the fail and end bits, and gcount below tells
  // how much arrived.
  if (In.bad()) throw std::runtime_error("Cannot read file \"" + FileName + "\"");
  // A file that shrank while being read is read as far as it goes.
  const std::span<const std::uint8_t> Read(Bytes.get(), static_cast<std::size_t>(In.gcount()));
  // Read points at the buffer itself, so it stays valid when ownership moves into the Keep
  // argument.
  ReadBmpBytesInPlace(Read, std::move(Bytes), *this);
}

} // namespace funcs
