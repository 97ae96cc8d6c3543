/*
 * Hands the bitmap straight to the platform layer's clipboard writer.
 */
#include "CopyBitmapToClipboard.h"

#include "clipboard.h"

void CopyBitmapToClipboard(const platform::TBitmap& Bitmap) {
  platform::PutBitmapOnClipboard(Bitmap);
}
