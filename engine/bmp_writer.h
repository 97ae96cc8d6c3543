#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fastdib.h"

namespace funcs {

// Uncompressed 24-bit bottom-up BMP with a 40-byte header. An empty image gives no bytes.
std::vector<std::uint8_t> EncodeBmp24(const TFastDIB& Image);
// The same from 0x00RRGGBB words, top row first (what a QImage of RGB32 holds).
std::vector<std::uint8_t> EncodeBmp24(const std::uint32_t* TopDownPixels, int Width, int Height,
                                      std::size_t WordsPerLine);

} // namespace funcs
