/*
 * Tests the colour conversions between TColor, the three-byte TColorTriple and the 0x00RRGGBB
 * slot. A TColor holds red in its lowest byte and a slot holds blue there, so mixing them up swaps
 * the two channels. The inputs with a non-zero top byte show that it plays no part in a comparison
 * or conversion.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "colors.h"

using namespace funcs;

namespace {

TColorTriple FromSlot(std::uint32_t Slot) {
  TColorTriple C;
  C.B = std::uint8_t(Slot);
  C.G = std::uint8_t(Slot >> 8);
  C.R = std::uint8_t(Slot >> 16);
  return C;
}

} // namespace

TEST(Colors, SameColorComparesTheThreeBytesOnly) {
  struct TCase {
    std::uint32_t A, B;
    bool Same;
  } Cases[] = {
      {0x00123456, 0x00123456, true},  {0xFF123456, 0x00123456, true},
      {0x01123456, 0x7F123456, true},  {0x00123456, 0x00123457, false},
      {0x00123456, 0x00124456, false}, {0x00123456, 0x00133456, false},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(SameColor(FromSlot(C.A), FromSlot(C.B)), C.Same) << std::hex << C.A << " " << C.B;
}

TEST(Colors, MakeColorTripleStoresBlueGreenRed) {
  TColorTriple C = MakeColorTriple(1, 2, 3);
  std::uint8_t Bytes[3];
  // The memcpy below takes three bytes, which covers the whole triple just as long as it has no
  // padding.
  static_assert(sizeof(C) == 3);
  std::memcpy(Bytes, &C, 3);
  EXPECT_EQ(Bytes[0], 3);
  EXPECT_EQ(Bytes[1], 2);
  EXPECT_EQ(Bytes[2], 1);
  EXPECT_EQ(TripleToSlot(C), 0x010203u);
}

TEST(Colors, ColorToTripleReversesTheBytesAndDropsTheFlags) {
  // 0x80112233 gives blue 0x11, green 0x22 and red 0x33; the 0x80 is dropped.
  struct TCase {
    TColor Color;
    std::uint8_t B, G, R;
  } Cases[] = {
      {clFuchsia, 255, 0, 255}, {clWhite, 255, 255, 255},       {clRed, 0, 0, 255},
      {clBlue, 255, 0, 0},      {0x80112233, 0x11, 0x22, 0x33}, {0xFF000000, 0, 0, 0},
  };
  for (const auto& C : Cases) {
    TColorTriple T = ColorToTriple(C.Color);
    EXPECT_EQ(T.B, C.B) << std::hex << C.Color;
    EXPECT_EQ(T.G, C.G) << std::hex << C.Color;
    EXPECT_EQ(T.R, C.R) << std::hex << C.Color;
  }
  // Pure red travels as 0xFF0000 in its slot.
  EXPECT_EQ(TripleToSlot(ColorToTriple(clRed)), 0xFF0000u);
}
