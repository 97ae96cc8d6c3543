/*
 * Tests EncodeBmp24, which turns an image, or top-down 32-bit words, into the bytes of a 24-bit
 * bottom-up BMP file. The header test picks fields out of the bytes by offset, while the picture
 * tests feed the bytes to ReadBmpBytes and compare pixels through PixelAt. Those tests therefore
 * depend on the reader too: a fault on either side shows up as a difference. Empty input, be it an
 * image without rows or a null pointer, must give no bytes.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bmp_writer.h"
#include "colors.h"
#include "dib_reader.h"

using namespace funcs;

namespace {

// Puts the little-endian field together byte by byte, so neither the host's byte order nor the
// alignment of At matters. At + 3 must lie within B, as the index is not checked.
std::uint32_t Field32(const std::vector<std::uint8_t>& B, std::size_t At) {
  return std::uint32_t(B[At]) | (std::uint32_t(B[At + 1]) << 8) | (std::uint32_t(B[At + 2]) << 16) |
         (std::uint32_t(B[At + 3]) << 24);
}

std::uint32_t Field16(const std::vector<std::uint8_t>& B, std::size_t At) {
  return std::uint32_t(B[At]) | (std::uint32_t(B[At + 1]) << 8);
}

// Every pixel of two images, compared through PixelAt.
void ExpectSamePicture(const TFastDIB& A, const TFastDIB& B, const std::string& Name) {
  ASSERT_EQ(A.Width(), B.Width()) << Name;
  ASSERT_EQ(A.Height(), B.Height()) << Name;
  for (int r = 0; r < A.Height(); ++r)
    for (int c = 0; c < A.Width(); ++c)
      ASSERT_EQ(TripleToSlot(A.PixelAt(r, c)), TripleToSlot(B.PixelAt(r, c)))
          << Name << " row " << r << " col " << c;
}

} // namespace

TEST(BmpWriter, WritesA24BitBottomUpFile) {
  TFastDIB D;
  D.Allocate(5, 3, 24);
  const auto B = EncodeBmp24(D);
  // Five pixels take 15 bytes, rounded up to a multiple of four; the 54 below is the 14-byte file
  // header plus the 40-byte info header.
  const std::size_t Stride = 16;
  ASSERT_EQ(B.size(), 54 + 3 * Stride);
  EXPECT_EQ(B[0], 'B');
  EXPECT_EQ(B[1], 'M');
  EXPECT_EQ(Field32(B, 2), B.size());
  EXPECT_EQ(Field32(B, 10), 54u);
  EXPECT_EQ(Field32(B, 14), 40u);
  EXPECT_EQ(Field32(B, 18), 5u);
  EXPECT_EQ(Field32(B, 22), 3u);
  EXPECT_EQ(Field16(B, 26), 1u);
  EXPECT_EQ(Field16(B, 28), 24u);
  EXPECT_EQ(Field32(B, 30), 0u);
  EXPECT_EQ(Field32(B, 34), 3 * Stride);
}

TEST(BmpWriter, AnEmptyImageGivesNoBytes) {
  TFastDIB Empty;
  EXPECT_TRUE(EncodeBmp24(Empty).empty());
  TFastDIB NoRows;
  NoRows.Allocate(4, 0, 24);
  EXPECT_TRUE(EncodeBmp24(NoRows).empty());
  EXPECT_TRUE(EncodeBmp24(nullptr, 0, 0, 0).empty());
}

// Whatever the depth, what is written reads back as the same picture.
TEST(BmpWriter, EveryDepthRoundTripsThrough24Bits) {
  struct TCase {
    int Bits, Height;
    std::uint32_t R, G, B;
  } Cases[] = {{1, 4, 0, 0, 0},
               {4, 4, 0, 0, 0},
               {8, 4, 0, 0, 0},
               {16, 4, 0, 0, 0},
               {16, 4, 0xF800, 0x07E0, 0x001F},
               {24, 4, 0, 0, 0},
               {24, -4, 0, 0, 0},
               {32, 4, 0, 0, 0},
               {32, 4, 0x0000FF, 0x00FF00, 0xFF0000},
               {32, 4, 0x3FF00000, 0xFFC00, 0x3FF}};
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 Random(3);
  for (const auto& C : Cases) {
    const std::string Name = std::to_string(C.Bits) + " bits";
    TFastDIB Source;
    Source.Allocate(7, C.Height, C.Bits);
    Source.SetMasks(C.R, C.G, C.B);
    for (auto& B : Source.Pixels())
      B = std::uint8_t(Random());
    for (auto& B : Source.ColorTable())
      B = std::uint8_t(Random());
    TFastDIB Back;
    ReadBmpBytes(EncodeBmp24(Source), Back);
    EXPECT_EQ(Back.BitsPerPixel(), 24) << Name;
    // The file reads back bottom-up with height 4. ExpectSamePicture compares signed heights and
    // rows in memory order, so a source of height -4 has to be flipped first.
    if (C.Height < 0) Source.FlipVertical();
    ExpectSamePicture(Source, Back, Name);
  }
}

TEST(BmpWriter, TopDownWordsBecomeABottomUpFile) {
  // Two rows of three, with one word of padding per line and flag bytes that must not show.
  const std::uint32_t Words[] = {0xFF112233, 0xFF445566, 0xFF778899, 0xDEADBEEF,
                                 0xFF000001, 0xFF000100, 0xFF010000, 0xDEADBEEF};
  TFastDIB Back;
  // The last argument counts words per line, padding included, so the second row starts at
  // Words[4].
  ReadBmpBytes(EncodeBmp24(Words, 3, 2, 4), Back);
  ASSERT_EQ(Back.Width(), 3);
  ASSERT_EQ(Back.Height(), 2);
  const int Top = 1;
  EXPECT_EQ(TripleToSlot(Back.PixelAt(Top, 0)), 0x112233u);
  EXPECT_EQ(TripleToSlot(Back.PixelAt(Top, 2)), 0x778899u);
  EXPECT_EQ(TripleToSlot(Back.PixelAt(0, 0)), 0x000001u);
  EXPECT_EQ(TripleToSlot(Back.PixelAt(0, 2)), 0x010000u);
}
