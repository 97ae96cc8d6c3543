// Rows of a pixel image decoded to 0x00RRGGBB words, so that the fast scan compares whole rows
// with plain word and memory compares instead of one PixelAt per pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "fastdib.h"

namespace funcs {

// A ring of decoded rows: row index i lives in slot i mod Slots, so any Slots consecutive rows
// are held at once. A scan that moves over the rows in order decodes each row exactly once and
// keeps its working set small enough for the caches.
class TFlatRows {
public:
  TFlatRows(const TFastDIB& Image, int Slots);

  // Decodes row index RowIndex (0 <= RowIndex < Height) into its slot, pushing out the row that
  // held the slot before.
  void Load(int RowIndex);
  // A row that Load has brought in and no later Load has pushed out.
  const std::uint32_t* Row(int RowIndex) const { return FRows[std::size_t(RowIndex)]; }
  int Width() const { return FWidth; }

private:
  const TFastDIB& FImage;
  int FWidth;
  int FSlots;
  std::unique_ptr<std::uint32_t[]> FData;
  std::unique_ptr<const std::uint32_t*[]> FRows; // by row index: where its words are
};

// One row of 24-bit pixels (bytes B, G, R) as words; the vector forms where the processor has
// them. Public for the tests.
void Decode24(const std::uint8_t* Src, std::uint32_t* Out, int Width);
void Decode24Scalar(const std::uint8_t* Src, std::uint32_t* Out, int Width);

} // namespace funcs
