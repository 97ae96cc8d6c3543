/*
 * Tests TFastDIB, the image type that holds pixel rows padded to four bytes, a colour table and
 * optional channel masks. The tests allocate an image, write raw bytes through RowPtr, Pixels or
 * ColorTable, and read colours back with PixelAt or DecodeRow, which must agree with each other.
 * Row 0 is the first row in memory, which is the bottom one when the height is positive and the
 * top one when it is negative. Further tests cover the refusal of bad sizes, the reuse of pixels
 * by a repeated Allocate, and copying and moving.
 */
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "colors.h"
#include "fastdib.h"

using namespace funcs;

namespace {

std::uint32_t Slot(TColorTriple C) {
  return TripleToSlot(C);
}

// An entry takes four bytes in the order blue, green, red; the fourth is left as it was.
void SetEntry(TFastDIB& D, int Index, std::uint8_t B, std::uint8_t G, std::uint8_t R) {
  D.ColorTable()[4 * Index] = B;
  D.ColorTable()[4 * Index + 1] = G;
  D.ColorTable()[4 * Index + 2] = R;
}

// Stores the word low byte first, which is how 16-bit pixels lie in a row, whatever the host's own
// byte order.
void Put16(TFastDIB& D, int Row, int Col, std::uint16_t W) {
  D.RowPtr(Row)[2 * Col] = std::uint8_t(W);
  D.RowPtr(Row)[2 * Col + 1] = std::uint8_t(W >> 8);
}

void Put32(TFastDIB& D, int Row, int Col, std::uint32_t W) {
  for (int i = 0; i < 4; ++i)
    D.RowPtr(Row)[4 * Col + i] = std::uint8_t(W >> (8 * i));
}

} // namespace

TEST(FastDib, StartsEmpty) {
  TFastDIB D;
  EXPECT_EQ(D.Width(), 0);
  EXPECT_EQ(D.Height(), 0);
  EXPECT_EQ(D.BitsPerPixel(), 0);
  EXPECT_TRUE(D.Pixels().empty());
  for (auto B : D.ColorTable())
    ASSERT_EQ(B, 0);
}

TEST(FastDib, StrideIsRoundedToFourBytes) {
  // The width in bits is rounded up to whole 32-bit words: 33 pixels of 1 bit need two words, 8
  // bytes, while 32 pixels fit into one.
  struct TCase {
    int Width, Bits, Stride;
  } Cases[] = {{5, 24, 16}, {33, 1, 8}, {1, 1, 4},  {32, 1, 4},  {9, 4, 8},
               {3, 8, 4},   {5, 8, 8},  {3, 16, 8}, {4, 24, 12}, {3, 32, 12}};
  for (const auto& C : Cases) {
    TFastDIB D;
    D.Allocate(C.Width, 2, C.Bits);
    EXPECT_EQ(D.Stride(), C.Stride) << C.Width << "x" << C.Bits;
    EXPECT_EQ(D.Pixels().size(), std::size_t(2 * C.Stride));
  }
}

TEST(FastDib, AllocateGivesZeroedPixelsAndKeepsTheHeightSign) {
  TFastDIB D;
  D.Allocate(7, -3, 24);
  EXPECT_EQ(D.Height(), -3);
  // Seven pixels take 21 bytes, padded to 24, and the sign of the height plays no part in the
  // size.
  EXPECT_EQ(D.Pixels().size(), 3u * 24u);
  for (auto B : D.Pixels())
    ASSERT_EQ(B, 0);
}

TEST(FastDib, AllocatingTheSameFormatAgainKeepsThePixels) {
  TFastDIB D;
  D.Allocate(4, 4, 24);
  // The 77 is a marker in otherwise zeroed pixels: it survives if Allocate keeps them and reads 0
  // if it starts afresh. It is written again after each fresh start.
  D.RowPtr(2)[5] = 77;
  D.Allocate(4, 4, 24);
  EXPECT_EQ(D.RowPtr(2)[5], 77);
  D.Allocate(4, 4, 32); // other depth: fresh
  EXPECT_EQ(D.RowPtr(2)[5], 0);
  D.RowPtr(2)[5] = 77;
  D.Allocate(4, 4, 0); // same depth, but now with channel masks: fresh
  EXPECT_EQ(D.RowPtr(2)[5], 0);
  D.RowPtr(2)[5] = 77;
  D.Allocate(4, 4, 0);
  EXPECT_EQ(D.RowPtr(2)[5], 77);
  // One more row is another format, so the pixels start again from zero although width and depth
  // agree.
  D.Allocate(4, 5, 0);
  EXPECT_EQ(D.RowPtr(2)[5], 0);
}

TEST(FastDib, DisplayDepthIsThirtyTwoBitsWithMasks) {
  TFastDIB D;
  D.Allocate(2, 1, 0);
  EXPECT_EQ(D.BitsPerPixel(), 32);
  EXPECT_TRUE(D.HasMasks());
  EXPECT_EQ(D.RedMask(), 0xFF0000u);
  EXPECT_EQ(D.GreenMask(), 0x00FF00u);
  EXPECT_EQ(D.BlueMask(), 0x0000FFu);
  // The top byte, 0xAA, lies outside the three masks and must not show.
  Put32(D, 0, 1, 0xAA112233);
  EXPECT_EQ(Slot(D.PixelAt(0, 1)), 0x112233u);
}

TEST(FastDib, AllocateRefusesBadSizesBeforeAllocating) {
  struct TCase {
    int Width, Height, Bits;
    const char* Message;
  } Cases[] = {
      {-1, 1, 24, "Bitmap image is not valid"},
      {65536, 1, 8, "Bitmap is too large"},
      {1, 65536, 8, "Bitmap is too large"},
      {1, -65536, 8, "Bitmap is too large"},
      {1, INT32_MIN, 8, "Bitmap is too large"},
      {60000, 60000, 32, "Bitmap is too large"}, // over 512 MiB
      {60000, 60000, 1, "Bitmap is too large"},  // over 512 MiB once 32 bits a pixel
      {4, 4, 7, "Unsupported bitmap depth"},
  };
  for (const auto& C : Cases) {
    TFastDIB D;
    try {
      D.Allocate(C.Width, C.Height, C.Bits);
      ADD_FAILURE() << C.Width << "x" << C.Height << " accepted";
    } catch (const EBitmapError& E) {
      EXPECT_STREQ(E.what(), C.Message);
    }
    // Also checks that nothing was left half done: the image is still without pixels after the
    // exception.
    EXPECT_TRUE(D.Pixels().empty());
  }
}

TEST(FastDib, OneBitColumnNineIsBitSixOfByteOne) {
  TFastDIB D;
  D.Allocate(16, 1, 1);
  SetEntry(D, 1, 10, 20, 30);
  D.RowPtr(0)[1] = 0x40;
  // The one set bit selects entry 1, whose bytes 10, 20, 30 make the slot 0x1E140A. The other
  // columns select entry 0, which is black in a new image.
  for (int Col = 0; Col < 16; ++Col)
    EXPECT_EQ(Slot(D.PixelAt(0, Col)), Col == 9 ? 0x1E140Au : 0u) << Col;
}

TEST(FastDib, FourBitColumnFiveIsTheLowNibbleOfByteTwo) {
  TFastDIB D;
  D.Allocate(8, 1, 4);
  SetEntry(D, 3, 1, 2, 3);
  SetEntry(D, 12, 4, 5, 6);
  // The high nibble 12 is the left pixel, column 4, and the low nibble 3 is column 5.
  D.RowPtr(0)[2] = 0xC3;
  EXPECT_EQ(Slot(D.PixelAt(0, 4)), 0x060504u);
  EXPECT_EQ(Slot(D.PixelAt(0, 5)), 0x030201u);
}

TEST(FastDib, ThirtyTwoBitsWithoutMasksReadsTheBytes) {
  TFastDIB D;
  D.Allocate(1, 1, 32);
  // The fourth byte, 40, has no place in the triple.
  std::uint8_t Bytes[4] = {10, 20, 30, 40};
  std::memcpy(D.RowPtr(0), Bytes, 4);
  TColorTriple C = D.PixelAt(0, 0);
  EXPECT_EQ(C.B, 10);
  EXPECT_EQ(C.G, 20);
  EXPECT_EQ(C.R, 30);
}

// Each channel is taken at its mask's own position and widened to 8 bits.
TEST(FastDib, ChannelMasks) {
  // Short channels are widened by repeating their bits from the top. In the 2-3-3 case red 10
  // becomes 10101010, or 0xAA, and green 100 becomes 10010010, or 0x92. A 7-bit 0x40 becomes 0x81,
  // as its top bit is repeated at the bottom. Channels over 8 bits lose their low bits instead:
  // the 10-bit 0x0FF becomes 0x3F. A full channel thus gives 0xFF whatever its width.
  struct TCase {
    const char* Name;
    int Bits;
    std::uint32_t R, G, B; // masks; all 0: none
    std::uint32_t Word;
    std::uint32_t Expected; // 0x00RRGGBB
  } Cases[] = {
      {"5-6-5 red and blue full", 16, 0xF800, 0x07E0, 0x001F, 0xF81F, 0xFF00FF},
      {"5-5-5 channels of 16", 16, 0x7C00, 0x03E0, 0x001F, (16 << 10) | (16 << 5) | 16, 0x848484},
      {"16 bits without masks is 5-5-5", 16, 0, 0, 0, 0x7FFF, 0xFFFFFF},
      {"5-5-5 ignores bit 15", 16, 0, 0, 0, 0x8000, 0x000000},
      {"4-4-4 at the top of the word", 16, 0xF000, 0x0F00, 0x00F0, 0x8F30, 0x88FF33},
      {"1-1-1", 16, 0x4, 0x2, 0x1, 0x5, 0xFF00FF},
      {"2-3-3", 16, 0xC0, 0x38, 0x07, (2 << 6) | (4 << 3) | 7, 0xAA92FF},
      {"x8r8g8b8", 32, 0xFF0000, 0x00FF00, 0x0000FF, 0x99112233, 0x112233},
      {"a8b8g8r8", 32, 0x0000FF, 0x00FF00, 0xFF0000, 0x99112233, 0x332211},
      {"r8g8b8x8", 32, 0xFF000000, 0xFF0000, 0xFF00, 0x11223344, 0x112233},
      {"2-10-10-10 keeps the top 8 bits", 32, 0x3FF00000, 0x000FFC00, 0x000003FF,
       (0x3FFu << 20) | (0x200u << 10) | 0x0FFu, 0xFF803F},
      {"no green mask reads 0", 32, 0xFF0000, 0, 0xFF, 0xFFFFFF, 0xFF00FF},
      {"7-bit channel", 32, 0x7F0000, 0x7F00, 0x7F, 0x400001, 0x810002},
      {"3-bit channel", 16, 0x700, 0x70, 0x7, 0x100, 0x240000},
      {"6-bit channel", 16, 0, 0x07E0, 0, 0x0020, 0x000400},
      // A mask with a hole counts as its whole span; the hole reads as a zero bit.
      {"mask with a hole", 16, 0xB000, 0, 0, 0xF000, 0xBB0000},
  };
  for (const auto& C : Cases) {
    TFastDIB D;
    // The pixel goes into column 1, between two untouched ones, so a wrong column offset is
    // noticed.
    D.Allocate(3, 1, C.Bits);
    D.SetMasks(C.R, C.G, C.B);
    if (C.Bits == 16)
      Put16(D, 0, 1, std::uint16_t(C.Word));
    else
      Put32(D, 0, 1, C.Word);
    EXPECT_EQ(Slot(D.PixelAt(0, 1)), C.Expected) << C.Name;
    // DecodeRow fills one word for each column, so the buffer must hold at least Width words.
    std::uint32_t Row[3];
    D.DecodeRow(0, Row);
    EXPECT_EQ(Row[1], C.Expected) << C.Name;
    EXPECT_EQ(Row[0], 0u) << C.Name;
  }
}

// The matcher's fast path must see exactly what PixelAt gives, for every depth.
TEST(FastDib, DecodeRowMatchesPixelAt) {
  struct TCase {
    int Width, Bits;
    std::uint32_t R, G, B;
  } Cases[] = {{37, 1, 0, 0, 0},
               {37, 4, 0, 0, 0},
               {37, 8, 0, 0, 0},
               {37, 16, 0, 0, 0},
               {37, 16, 0xF800, 0x07E0, 0x1F},
               {37, 24, 0, 0, 0},
               {37, 32, 0, 0, 0},
               {37, 32, 0xFF0000, 0xFF00, 0xFF},
               {37, 32, 0xFF, 0xFF00, 0xFF0000},
               {1, 24, 0, 0, 0},
               {2, 1, 0, 0, 0}};
  // Random bytes reach many indexes and channel values, and the fixed seed keeps a failure
  // repeatable.
  std::mt19937 Random(7);
  for (const auto& C : Cases) {
    TFastDIB D;
    // A width of 37 is no multiple of 8, so a 1-bit row ends five bits into its fifth byte and a
    // 4-bit row ends in the middle of a byte. That exercises the tail of a decoder that works on
    // whole bytes.
    D.Allocate(C.Width, 5, C.Bits);
    D.SetMasks(C.R, C.G, C.B);
    for (auto& B : D.Pixels())
      B = std::uint8_t(Random());
    for (auto& B : D.ColorTable())
      B = std::uint8_t(Random());
    // The extra word at the end is a guard: it must still hold its start value after each row.
    std::vector<std::uint32_t> Row(std::size_t(C.Width) + 1, 0xDEADBEEF);
    for (int r = 0; r < 5; ++r) {
      D.DecodeRow(r, Row.data());
      for (int x = 0; x < C.Width; ++x)
        ASSERT_EQ(Row[std::size_t(x)], Slot(D.PixelAt(r, x)))
            << C.Bits << " bits, row " << r << " col " << x;
      ASSERT_EQ(Row.back(), 0xDEADBEEFu) << "wrote past the row";
    }
  }
}

TEST(FastDib, SameColoursInEveryDepthGiveEqualTriples) {
  const std::uint32_t Colours[] = {0x000000, 0xFFFFFF, 0x123456, 0xFF0000, 0x00FF00, 0x0000FF};
  const int N = 6;
  TFastDIB Indexed, True24, True32, Masked32;
  Indexed.Allocate(N, 1, 8);
  True24.Allocate(N, 1, 24);
  True32.Allocate(N, 1, 32);
  Masked32.Allocate(N, 1, 0);
  for (int i = 0; i < N; ++i) {
    std::uint32_t C = Colours[i];
    // The entries start at 5, so pixel value and column differ and a mix-up of the two reads the
    // wrong entry.
    SetEntry(Indexed, 5 + i, std::uint8_t(C), std::uint8_t(C >> 8), std::uint8_t(C >> 16));
    Indexed.RowPtr(0)[i] = std::uint8_t(5 + i);
    for (int k = 0; k < 3; ++k)
      True24.RowPtr(0)[3 * i + k] = std::uint8_t(C >> (8 * k));
    // The 0xEE in the fourth byte must not affect the comparison with the other depths.
    Put32(True32, 0, i, C | 0xEE000000);
    Put32(Masked32, 0, i, C);
  }
  for (int i = 0; i < N; ++i) {
    EXPECT_EQ(Slot(Indexed.PixelAt(0, i)), Colours[i]);
    EXPECT_TRUE(SameColor(Indexed.PixelAt(0, i), True24.PixelAt(0, i)));
    EXPECT_TRUE(SameColor(Indexed.PixelAt(0, i), True32.PixelAt(0, i)));
    EXPECT_TRUE(SameColor(Indexed.PixelAt(0, i), Masked32.PixelAt(0, i)));
  }
}

TEST(FastDib, FlipVerticalTurnsATopDownPictureBottomUp) {
  TFastDIB D;
  // A negative height means that the first row in memory is the top one.
  D.Allocate(1, -3, 8);
  for (int r = 0; r < 3; ++r)
    D.RowPtr(r)[0] = std::uint8_t(r + 1); // memory order: top row first
  D.FlipVertical();
  EXPECT_EQ(D.Height(), 3);
  EXPECT_EQ(D.RowPtr(0)[0], 3); // row index 0 is now the bottom row
  EXPECT_EQ(D.RowPtr(2)[0], 1);
  D.FlipVertical(); // already bottom-up: nothing to do
  EXPECT_EQ(D.RowPtr(0)[0], 3);
}

TEST(FastDib, IsAValueType) {
  TFastDIB A;
  A.Allocate(2, 2, 8);
  A.RowPtr(1)[1] = 9;
  // Byte 36 is the blue byte of entry 9, the index stored in the pixel at (1, 1). The colour table
  // is thus seen to move along with the pixels.
  A.ColorTable()[36] = 200;
  TFastDIB B = A;
  // Written after the copy, so A would lose its 9 if the two shared their pixels.
  B.RowPtr(1)[1] = 1;
  EXPECT_EQ(A.RowPtr(1)[1], 9);
  EXPECT_EQ(B.PixelAt(0, 0).B, 0);
  TFastDIB C = std::move(A);
  EXPECT_EQ(C.RowPtr(1)[1], 9);
  EXPECT_EQ(C.PixelAt(1, 1).B, 200);
  EXPECT_EQ(A.Width(), 0); // NOLINT(bugprone-use-after-move): a moved-from image is empty
  EXPECT_EQ(A.Height(), 0);
  EXPECT_TRUE(A.Pixels().empty());
  // B already has pixels of its own here, so the assignment has to replace them: its 1 at this
  // place becomes the 9.
  B = std::move(C);
  EXPECT_EQ(B.RowPtr(1)[1], 9);
  EXPECT_EQ(C.Width(), 0);
}
