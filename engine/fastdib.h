// The pixel image in which the engine holds the pictures it compares.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "types.h"

namespace platform {
class TBitmap;
}

namespace funcs {

// A bitmap that cannot be read; the message says why ("Bitmap image is not valid", ...).
class EBitmapError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Bounds on what a reader will allocate. Pixels are counted at 32 bits each whatever their
// depth: a 1-bit picture becomes a 32-bit bitmap on the screen and in the matcher, so a small
// file's claim must be judged by that.
inline constexpr std::int64_t MaxBitmapDimension = 65535;
inline constexpr std::int64_t MaxBitmapBytes = std::int64_t(512) << 20;
inline constexpr std::int64_t MaxBitmapPixels = MaxBitmapBytes / 4;

// Whether a picture of that size stays within the bounds (sides of 0 count as empty, fine).
constexpr bool BitmapSizeFits(std::int64_t Width, std::int64_t Height) {
  if (Width < 0) Width = -Width;
  if (Height < 0) Height = -Height;
  return Width <= MaxBitmapDimension && Height <= MaxBitmapDimension &&
         Width * Height <= MaxBitmapPixels;
}

class TFastDIB {
public:
  TFastDIB() = default;
  // A copy of own pixels gets its own copy; adopted pixels are shared, since neither writes them.
  TFastDIB(const TFastDIB& Other);
  TFastDIB& operator=(const TFastDIB& Other);
  // A moved-from image is empty, never a size without pixels.
  TFastDIB(TFastDIB&& Other) noexcept;
  TFastDIB& operator=(TFastDIB&& Other) noexcept;

  int Width() const { return FWidth; }
  // Positive: bottom-up (every reader produces this). Row index 0 is the bottom row.
  int Height() const { return FHeight; }
  int BitsPerPixel() const { return FBitsPerPixel; }
  int Stride() const { return FStride; }

  // Fresh zeroed pixels. BitsPerPixel 0 means the display's depth (32 with 8-8-8 masks here).
  // Allocating again with the same size, depth and channel widths keeps the pixels.
  // Throws EBitmapError when the size is negative or over the bounds.
  void Allocate(int Width, int Height, int BitsPerPixel);
  // The same, but fresh pixels are left as the allocator gives them: for a caller that writes
  // every byte next (zeroing a large picture first costs as much as filling it).
  void AllocateForOverwrite(int Width, int Height, int BitsPerPixel);
  // Pixels that live in memory someone else holds (a mapped or read file, a platform image),
  // Rows x Stride bytes from Data, the bottom row first or, with TopDown, the top row first;
  // Keep keeps that memory alive as long as this image or a copy refers to it. The image never
  // writes there: the first write access copies the pixels into memory of its own. The format
  // is that of Allocate(Width, Height, BitsPerPixel).
  void AdoptPixels(int Width, int Height, int BitsPerPixel, const std::uint8_t* Data,
                   std::shared_ptr<const void> Keep, bool TopDown = false);
  // The picture of a .bmp file. Throws EBitmapError (not a bitmap, unsupported, too large)
  // or std::runtime_error (cannot be opened or read).
  void ReadBmpFile(const std::string& FileName);
  // The picture on the clipboard; false and unchanged when there is none.
  bool ReadClipboardDib();
  // The size and pixels of a platform bitmap.
  void CopyFromBitmap(const platform::TBitmap& Bitmap);

  // No bounds check: 0 <= Row < |Height|, 0 <= Col < Width.
  TColorTriple PixelAt(int Row, int Col) const;

  // Row index Row decoded to 0x00RRGGBB words (the TripleToSlot layout), Width of them.
  // The matcher's fast path; no bounds check on Row.
  void DecodeRow(int Row, std::uint32_t* Out) const;
  // Only the Count pixels from column First (0 <= First, First + Count <= Width).
  void DecodeRow(int Row, std::uint32_t* Out, int First, int Count) const;
  // 32 bits whose low three bytes are B, G, R: the pixel words are their own decoding, the top
  // byte aside.
  bool PlainWords() const;

  // --- raw access for the readers, the writer and the tests ---
  // The writable forms copy adopted pixels first (see AdoptPixels).
  std::uint8_t* RowPtr(int Row) { return Writable() + RowOffset(Row); }
  const std::uint8_t* RowPtr(int Row) const { return FData + RowOffset(Row); }
  std::span<std::uint8_t> Pixels() { return {Writable(), FSize}; }
  std::span<const std::uint8_t> Pixels() const { return {FData, FSize}; }
  // True while the pixels are adopted ones that no write has copied yet.
  bool PixelsAdopted() const { return FSize > 0 && !FOwned; }
  // Pixels() holds the rows top row first (adopted so); row index 0 is the bottom row all the same.
  bool RowsTopDown() const { return FTopDown; }
  // 256 entries, bytes B, G, R, reserved.
  std::array<std::uint8_t, 1024>& ColorTable() { return FColorTable; }
  const std::array<std::uint8_t, 1024>& ColorTable() const { return FColorTable; }
  // Channel masks for 16- and 32-bit pictures; empty masks (all 0) mean none for 32 bits.
  void SetMasks(std::uint32_t Red, std::uint32_t Green, std::uint32_t Blue);
  bool HasMasks() const { return FHasMasks; }
  std::uint32_t RedMask() const { return FMasks[0]; }
  std::uint32_t GreenMask() const { return FMasks[1]; }
  std::uint32_t BlueMask() const { return FMasks[2]; }
  // Turns a top-down picture bottom-up (Height becomes positive).
  void FlipVertical();

private:
  // A 16- or 32-bit word through the channel masks, as a 0x00RRGGBB slot.
  std::uint32_t MaskedSlot(std::uint32_t Word) const;
  // Zeroed and ForOverwrite allocate (unless the format stays the same); None only lays out.
  enum class TFill { Zeroed, ForOverwrite, None };
  void Reformat(int Width, int Height, int BitsPerPixel, TFill Fill);
  // Pixel memory of this image's own, copied from adopted pixels when needed.
  std::uint8_t* Writable();
  std::size_t RowOffset(int Row) const {
    const int Rows = FHeight < 0 ? -FHeight : FHeight;
    return std::size_t(FTopDown ? Rows - 1 - Row : Row) * std::size_t(FStride);
  }
  void TakeFresh(std::size_t Size, bool Zeroed);

  int FWidth = 0;
  int FHeight = 0;
  int FBitsPerPixel = 0;
  int FStride = 0;
  // The pixels: FSize bytes at FData, kept alive by FStore. FOwned: FStore is this image's own
  // buffer, which FData points at and which nothing else refers to.
  const std::uint8_t* FData = nullptr;
  std::size_t FSize = 0;
  std::shared_ptr<const void> FStore;
  bool FOwned = false;
  bool FTopDown = false;
  std::array<std::uint8_t, 1024> FColorTable{};
  bool FHasMasks = false;
  std::array<std::uint32_t, 3> FMasks{}; // R, G, B
  std::array<int, 3> FShift{};           // lowest set bit of each mask
  std::array<int, 3> FBits{};            // width of each mask
};

} // namespace funcs
