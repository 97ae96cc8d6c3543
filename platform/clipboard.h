// The system clipboard's picture.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "bitmap.h"

namespace platform {

// Replaces everything the clipboard held with a copy of the bitmap.
// Throws std::runtime_error("Cannot open clipboard") when it cannot.
void PutBitmapOnClipboard(const TBitmap& Bitmap);

// The bytes another program offers as image/bmp (a BMP file, or a bare DIB); nothing when no
// peer offers that format (our own copies never do, to us).
std::optional<std::vector<std::uint8_t>> ClipboardBmpBytes();

// The picture on the clipboard as a bitmap; false (Out unchanged) when there is none.
bool ClipboardBitmap(TBitmap& Out);

} // namespace platform
