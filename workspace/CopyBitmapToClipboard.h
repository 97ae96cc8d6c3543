#pragma once

#include "bitmap.h"

// Replaces the clipboard's content with a copy of the bitmap (throws "Cannot open clipboard").
void CopyBitmapToClipboard(const platform::TBitmap& Bitmap);
