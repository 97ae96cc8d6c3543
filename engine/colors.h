#pragma once

#include "types.h"

namespace funcs {

// Equal in R, G and B; nothing else takes part.
bool SameColor(TColorTriple A, TColorTriple B);
TColorTriple MakeColorTriple(std::uint8_t R, std::uint8_t G, std::uint8_t B);
// Low three bytes of a TColor; the flag byte is dropped, never translated.
TColorTriple ColorToTriple(TColor Color);

// The 32-bit slot a triple travels in: B in bits 0-7, G 8-15, R 16-23.
inline std::uint32_t TripleToSlot(TColorTriple C) {
  return std::uint32_t(C.B) | (std::uint32_t(C.G) << 8) | (std::uint32_t(C.R) << 16);
}

} // namespace funcs
