#include "flat_image.h"

#include <algorithm>

namespace funcs {

TFlatRows::TFlatRows(const TFastDIB& Image, int Slots)
    : FImage(Image), FWidth(Image.Width()), FSlots(std::max(Slots, 1)),
      // Every word is written before it is read, so the rows need not be zeroed.
      FData(std::make_unique_for_overwrite<std::uint32_t[]>(std::size_t(FWidth) *
                                                            std::size_t(FSlots))),
      FHeld(std::make_unique<int[]>(std::size_t(FSlots))) {
  std::fill(FHeld.get(), FHeld.get() + FSlots, -1);
}

void TFlatRows::Load(int RowIndex, int Slot) {
  FImage.DecodeRow(RowIndex, FData.get() + std::size_t(Slot) * std::size_t(FWidth));
  FHeld[std::size_t(Slot)] = RowIndex;
}

} // namespace funcs
