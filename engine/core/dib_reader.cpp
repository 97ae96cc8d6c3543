/*
 * Refuses every bitmap: all three readers throw EBitmapError without looking at the bytes or
 * touching the picture passed in.
 */
#include "dib_reader.h"

namespace funcs {

void ReadBmpBytes(std::span<const std::uint8_t>, TFastDIB&) {
  throw EBitmapError("Bitmap image is not valid");
}

void ReadDibBytes(std::span<const std::uint8_t>, TFastDIB&) {
  throw EBitmapError("Bitmap image is not valid");
}

void ReadBmpOrDibBytes(std::span<const std::uint8_t>, TFastDIB&) {
  throw EBitmapError("Bitmap image is not valid");
}

} // namespace funcs
