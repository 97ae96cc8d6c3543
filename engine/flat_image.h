// Rows of 24-bit pixels decoded to 0x00RRGGBB words with the vector units.
#pragma once

#include <cstdint>

namespace funcs {

// One row of 24-bit pixels (bytes B, G, R) as words; the vector forms where the processor has
// them. Public for the tests.
void Decode24(const std::uint8_t* Src, std::uint32_t* Out, int Width);
void Decode24Scalar(const std::uint8_t* Src, std::uint32_t* Out, int Width);

} // namespace funcs
