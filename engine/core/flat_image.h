// Rows of a pixel image decoded to 0x00RRGGBB words, so that the fast scan compares whole rows
// with plain word and memory compares instead of one PixelAt per pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "fastdib.h"

namespace funcs {

// A ring of decoded rows: row index i lives in slot i mod Slots, so any Slots consecutive rows
// are held at once. A scan that moves down one row at a time decodes each row exactly once and
// keeps its working set small enough for the caches.
class TFlatRows {
public:
  TFlatRows(const TFastDIB& Image, int Slots);

  // Decodes row index RowIndex (0 <= RowIndex < Height) unless its slot holds it already.
  void Ensure(int RowIndex) {
    const int Slot = RowIndex % FSlots;
    if (FHeld[std::size_t(Slot)] != RowIndex) Load(RowIndex, Slot);
  }
  // A row that Ensure has brought in and no later Ensure has pushed out.
  const std::uint32_t* Row(int RowIndex) const {
    return FData.get() + std::size_t(RowIndex % FSlots) * std::size_t(FWidth);
  }
  int Width() const { return FWidth; }

private:
  void Load(int RowIndex, int Slot);

  const TFastDIB& FImage;
  int FWidth;
  int FSlots;
  std::unique_ptr<std::uint32_t[]> FData;
  std::unique_ptr<int[]> FHeld; // row index in each slot, -1 for none
};

} // namespace funcs
