/*
 * Reports no clipboard picture and leaves the image unchanged on a bitmap copy.
 */
#include "bitmap.h"
#include "fastdib.h"

namespace funcs {

bool TFastDIB::ReadClipboardDib() {
  return false;
}
void TFastDIB::CopyFromBitmap(const platform::TBitmap&) {}

} // namespace funcs
