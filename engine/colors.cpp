/*
 * Compares and builds colour triples, taking red from the lowest byte of a TColor: 0x00332211
 * gives R 0x11, G 0x22, B 0x33.
 */
#include "colors.h"

namespace funcs {

bool SameColor(TColorTriple A, TColorTriple B) {
  return A.R == B.R && A.G == B.G && A.B == B.B;
}

TColorTriple MakeColorTriple(std::uint8_t R, std::uint8_t G, std::uint8_t B) {
  TColorTriple C;
  C.B = B;
  C.G = G;
  C.R = R;
  return C;
}

TColorTriple ColorToTriple(TColor Color) {
  return MakeColorTriple(std::uint8_t(Color & 0xFF), std::uint8_t((Color >> 8) & 0xFF),
                         std::uint8_t((Color >> 16) & 0xFF));
}

} // namespace funcs
