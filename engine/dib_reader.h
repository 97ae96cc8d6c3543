// One parser for every bitmap that comes from outside: .bmp files and clipboard DIBs.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "fastdib.h"

namespace funcs {

// A whole .bmp file: 14-byte file header, information header, colour table or masks, pixels.
// Throws EBitmapError. Never reads outside Bytes.
void ReadBmpBytes(std::span<const std::uint8_t> Bytes, TFastDIB& Image);

// A bare DIB as the clipboard holds it: information header first, no file header.
// Throws EBitmapError. Never reads outside Bytes.
void ReadDibBytes(std::span<const std::uint8_t> Bytes, TFastDIB& Image);

// Either of the two: a BMP file when it starts with "BM" and is consistent, else a bare DIB.
void ReadBmpOrDibBytes(std::span<const std::uint8_t> Bytes, TFastDIB& Image);

// The same on bytes that Keep holds alive (a mapped or read file, a clipboard buffer): an
// uncompressed bottom-up picture whose rows are all there keeps its pixels where they are
// (TFastDIB::AdoptPixels) instead of copying them. Same checks, same results.
void ReadBmpBytesInPlace(std::span<const std::uint8_t> Bytes, std::shared_ptr<const void> Keep,
                         TFastDIB& Image);
void ReadBmpOrDibBytesInPlace(std::span<const std::uint8_t> Bytes, std::shared_ptr<const void> Keep,
                              TFastDIB& Image);

} // namespace funcs
