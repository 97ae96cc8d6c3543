/*
 * Tests the reading of BMP files and bare DIBs into a TFastDIB, from bytes, in place and from
 * disk. A TDib describes a picture field by field and renders it with File() or Dib(); the result
 * is read and turned by Picture() into rows of slots, top row first, to be compared with literals.
 * Refused input must throw EBitmapError and leave the image as it was, whereas a file that cannot
 * be opened or read gives a runtime_error naming it. The global operator new is replaced, so that
 * a test can see the largest request made while a picture is refused.
 */
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "colors.h"
#include "dib_reader.h"

using namespace funcs;
using bmptest::TBytes;
using bmptest::TDib;

// The largest single allocation, to show that refused pictures are refused before allocating.
static std::atomic<std::size_t> LargestAllocation{0};

// GCC takes the malloc/free pair inside these replacements for a new/free mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t Size) {
  // Raises the recorded maximum without a lock. A failed exchange reloads Seen, so the loop ends
  // once this size is stored or another thread has stored one at least as large.
  std::size_t Seen = LargestAllocation.load();
  while (Size > Seen && !LargestAllocation.compare_exchange_weak(Seen, Size)) {
  }
  // malloc(0) may return null, which would be taken for lack of memory; operator new has to give a
  // real pointer even for size 0.
  if (void* P = std::malloc(Size ? Size : 1)) return P;
  throw std::bad_alloc();
}
void operator delete(void* P) noexcept {
  std::free(P);
}
// The sized form is replaced as well, because the compiler may call either one and both must end
// in free to match the malloc above.
void operator delete(void* P, std::size_t) noexcept {
  std::free(P);
}

namespace {

using TPicture = std::vector<std::vector<std::uint32_t>>; // top row first, 0x00RRGGBB

// Each row padded to Stride bytes; rows in file order.
TBytes Rows(std::vector<TBytes> R, std::size_t Stride) {
  // A row longer than Stride would be cut by the resize, so Stride has to be at least the row's
  // own byte count.
  TBytes Out;
  for (auto& Row : R) {
    Row.resize(Stride, 0);
    Out.insert(Out.end(), Row.begin(), Row.end());
  }
  return Out;
}

// PixelAt counts rows from the bottom, so the row index is turned round to give the top row first.
// A negative height would give an empty picture, hence the images passed here have to be
// bottom-up.
TPicture Picture(const TFastDIB& D) {
  TPicture P;
  for (int y = 0; y < D.Height(); ++y) {
    std::vector<std::uint32_t> Row;
    for (int x = 0; x < D.Width(); ++x)
      Row.push_back(TripleToSlot(D.PixelAt(D.Height() - 1 - y, x)));
    P.push_back(Row);
  }
  return P;
}

TFastDIB FromFile(const TBytes& B) {
  TFastDIB D;
  ReadBmpBytes(B, D);
  return D;
}

TFastDIB FromDib(const TBytes& B) {
  TFastDIB D;
  ReadDibBytes(B, D);
  return D;
}

// Entries are in the stored order blue, green, red: {0x11, 0x22, 0x33} is the slot 0x332211.
const std::vector<std::array<std::uint8_t, 3>> Palette = {
    {0x11, 0x22, 0x33}, {0x44, 0x55, 0x66}, {0x77, 0x88, 0x99}, {0xAA, 0xBB, 0xCC}};
// The slots of the palette entries above.
constexpr std::uint32_t P0 = 0x332211, P1 = 0x665544, P2 = 0x998877, P3 = 0xCCBBAA;

struct TFormatCase {
  const char* Name;
  TDib Dib;
  TPicture Expected;
};

// One TDib is changed step by step and Add stores a copy of it, so each case inherits the fields
// set before it. Moving or removing a case can therefore change the later ones; the resets of
// Table, Masks, HeaderSize and Compression between the groups are needed for the same reason.
std::vector<TFormatCase> FormatCases() {
  std::vector<TFormatCase> C;
  auto Add = [&](const char* Name, TDib D, TPicture E) { C.push_back({Name, D, E}); };
  TDib D;
  D.Width = 3;
  D.Height = 2;

  D.Bits = 1;
  D.Table = {Palette[0], Palette[1]};
  // The first row is the bottom one. Its top three bits 1, 0, 1 give P1, P0, P1, the second row of
  // the expected picture.
  D.Pixels = Rows({{0b10100000}, {0b01000000}}, 4);
  Add("1 bit", D, {{P0, P1, P0}, {P1, P0, P1}});

  D.Bits = 4;
  D.Table = Palette;
  D.ClrUsed = 4;
  // The left pixel is in the high nibble: 0x01, 0x20 gives the indexes 0, 1, 2 and one unused
  // nibble.
  D.Pixels = Rows({{0x01, 0x20}, {0x33, 0x10}}, 4);
  Add("4 bits", D, {{P3, P3, P1}, {P0, P1, P2}});

  D.Bits = 8;
  D.Pixels = Rows({{0, 1, 2}, {3, 2, 1}}, 4);
  Add("8 bits", D, {{P3, P2, P1}, {P0, P1, P2}});
  D.ClrUsed = 0;
  D.Table.resize(256);
  Add("8 bits, whole colour table", D, {{P3, P2, P1}, {P0, P1, P2}});

  // The pixels still use the indexes 0 to 3, but two entries are stored. Indexes 2 and 3 must come
  // out black, and the pixel bytes must not be taken for further entries.
  D.ClrUsed = 2;
  D.Table = {Palette[0], Palette[1]};
  Add("8 bits, short colour table", D, {{0, 0, P1}, {P0, P1, 0}});
  D.ClrUsed = 0;
  D.Table = {};

  D.Bits = 16;
  // 0x7FFF has all fifteen bits set and gives white. 0x4210 holds 16 in each channel, which widens
  // to (16 << 3) | (16 >> 2) = 0x84.
  D.Pixels = Rows({{0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C}, {0xFF, 0x7F, 0x00, 0x00, 0x10, 0x42}}, 8);
  Add("16 bits 5-5-5", D, {{0xFFFFFF, 0x000000, 0x848484}, {0x0000FF, 0x00FF00, 0xFF0000}});

  D.Compression = 3;
  D.Masks = {{0xF800, 0x07E0, 0x001F, 0}};
  D.Pixels = Rows({{0x1F, 0xF8, 0xE0, 0x07, 0x1F, 0x00}, {0, 0, 0, 0, 0, 0}}, 8);
  Add("16 bits 5-6-5 bit fields", D, {{0, 0, 0}, {0xFF00FF, 0x00FF00, 0x0000FF}});

  D.HeaderSize = 52;
  Add("16 bits 5-6-5, 52-byte header", D, {{0, 0, 0}, {0xFF00FF, 0x00FF00, 0x0000FF}});
  D.Masks = {{0, 0, 0, 0}}; // bit fields without any mask: the plain 5-5-5 layout
  // The same words read as 5-5-5: in 0xF81F the red bits are 11110, or 30, which widens to 0xF7,
  // and blue is 31. In 0x07E0 one bit falls into red and gives 0x08.
  Add("16 bits, empty bit fields", D, {{0, 0, 0}, {0xF700FF, 0x08FF00, 0x0000FF}});
  D.Masks = {{0xF800, 0x07E0, 0x001F, 0}};
  D.HeaderSize = 40;
  D.Compression = 6;
  Add("16 bits 5-6-5, alpha bit fields", D, {{0, 0, 0}, {0xFF00FF, 0x00FF00, 0x0000FF}});
  D.Compression = 0;
  D.Masks.reset();

  D.Bits = 24;
  D.Pixels = Rows({{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}}, 12);
  Add("24 bits", D, {{0x0C0B0A, 0x0F0E0D, 0x121110}, {0x030201, 0x060504, 0x090807}});
  D.HeaderSize = 64;
  Add("24 bits, OS/2 64-byte header", D,
      {{0x0C0B0A, 0x0F0E0D, 0x121110}, {0x030201, 0x060504, 0x090807}});
  D.HeaderSize = 12;
  Add("24 bits, core header", D, {{0x0C0B0A, 0x0F0E0D, 0x121110}, {0x030201, 0x060504, 0x090807}});
  D.HeaderSize = 40;
  // The bytes stay the same and the sign alone changes, so the expected rows swap places.
  D.Height = -2;
  Add("24 bits, top-down", D, {{0x030201, 0x060504, 0x090807}, {0x0C0B0A, 0x0F0E0D, 0x121110}});
  D.Height = 2;

  D.HeaderSize = 12;
  D.Bits = 8;
  D.Table = Palette;
  D.Table.resize(256);
  D.Pixels = Rows({{0, 1, 2}, {3, 2, 1}}, 4);
  Add("8 bits, core header", D, {{P3, P2, P1}, {P0, P1, P2}});
  D.HeaderSize = 40;
  D.Table = {};

  D.Bits = 32;
  // The fourth byte of a pixel, 99 or 40 here, must not show while there are no bit fields.
  D.Pixels =
      Rows({{1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99}, {10, 20, 30, 40, 0, 0, 0, 0, 0, 0, 0, 0}}, 12);
  Add("32 bits", D, {{0x1E140A, 0, 0}, {0x030201, 0x060504, 0x090807}});
  D.HeaderSize = 124;
  D.Masks = {{0x0000FF, 0x00FF00, 0xFF0000, 0xFF000000}}; // present, but not bit fields
  Add("32 bits, 124-byte header without bit fields", D,
      {{0x1E140A, 0, 0}, {0x030201, 0x060504, 0x090807}});
  // With the masks now in force the same bytes swap red and blue: 1, 2, 3 was 0x030201 and becomes
  // 0x010203.
  D.Compression = 3;
  Add("32 bits a8b8g8r8, 124-byte header", D, {{0x0A141E, 0, 0}, {0x010203, 0x040506, 0x070809}});
  D.HeaderSize = 108;
  // Red is now the top byte and the lowest byte is unused. The bytes 1, 2, 3, 99 form the word
  // 0x63030201, which gives red 0x63, green 0x03 and blue 0x02.
  D.Masks = {{0xFF000000, 0x00FF0000, 0x0000FF00, 0}};
  Add("32 bits r8g8b8x8, 108-byte header", D, {{0x281E14, 0, 0}, {0x630302, 0x630605, 0x630908}});
  D.HeaderSize = 56;
  D.Masks = {{0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}};
  // The second row's first word is 0x20000800. Red 0x200 loses its two low bits and becomes 0x80,
  // while green 2 is shifted out to 0.
  D.Pixels = Rows({{0xFF, 0xFF, 0xFF, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0},  // all channels full
                   {0x00, 0x08, 0x00, 0x20, 0, 0, 0, 0, 0, 0, 0, 0}}, // R 0x200, G 2, B 0
                  12);
  Add("32 bits 2-10-10-10 keeps the top 8 bits", D, {{0x800000, 0, 0}, {0xFFFFFF, 0, 0}});
  return C;
}

} // namespace

TEST(DibReader, ReadsEveryFormatFromFilesAndBareDibs) {
  for (const auto& C : FormatCases()) {
    SCOPED_TRACE(C.Name);
    TFastDIB F = FromFile(C.Dib.File());
    EXPECT_EQ(F.Width(), C.Dib.Width) << C.Name;
    // Top-down cases are included, so the reader has to turn their rows round and report a
    // positive height.
    EXPECT_GT(F.Height(), 0) << C.Name;
    EXPECT_EQ(Picture(F), C.Expected) << C.Name << " (file)";
    EXPECT_EQ(Picture(FromDib(C.Dib.Dib())), C.Expected) << C.Name << " (bare DIB)";
    TFastDIB Either;
    ReadBmpOrDibBytes(C.Dib.File(), Either);
    EXPECT_EQ(Picture(Either), C.Expected) << C.Name << " (either, file)";
    ReadBmpOrDibBytes(C.Dib.Dib(), Either);
    EXPECT_EQ(Picture(Either), C.Expected) << C.Name << " (either, DIB)";
    // In place: the bytes stay where they are, the results do not change.
    for (const TBytes& Bytes : {C.Dib.File(), C.Dib.Dib()}) {
      // The shared pointer goes in along with the bytes, so that an image which uses them in place
      // can keep them alive.
      auto Held = std::make_shared<const TBytes>(Bytes);
      TFastDIB InPlace;
      ReadBmpOrDibBytesInPlace(*Held, Held, InPlace);
      EXPECT_EQ(Picture(InPlace), C.Expected) << C.Name << " (in place)";
    }
    auto Held = std::make_shared<const TBytes>(C.Dib.File());
    TFastDIB InPlace;
    ReadBmpBytesInPlace(*Held, Held, InPlace);
    EXPECT_EQ(Picture(InPlace), C.Expected) << C.Name << " (file in place)";
  }
}

// Uncompressed bottom-up pixels that are all there are searched where they lie; everything else
// (top-down, truncated, run-length) is copied or decoded as before.
TEST(DibReader, InPlaceKeepsOnlyCompleteBottomUpPixels) {
  struct TCase {
    const char* Name;
    std::function<void(TDib&)> Change;
    bool Adopted;
  };
  const TCase Cases[] = {
      {"bottom-up, complete", [](TDib&) {}, true},
      {"top-down", [](TDib& D) { D.Height = -D.Height; }, false},
      {"last row short", [](TDib& D) { D.Pixels.resize(D.Pixels.size() - 1); }, false},
  };
  for (const auto& C : Cases) {
    TDib D;
    D.Width = 2;
    D.Height = 2;
    // Two 24-bit pixels take 6 bytes, padded to 8, so the picture needs 16 bytes. The short case
    // drops the last one, which is mere padding, and that is already enough to rule out adoption.
    D.Pixels = Rows({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}, 8);
    C.Change(D);
    auto Held = std::make_shared<const TBytes>(D.File());
    TFastDIB Image;
    ReadBmpBytesInPlace(*Held, Held, Image);
    EXPECT_EQ(Image.PixelsAdopted(), C.Adopted) << C.Name;
    // The copying reader is the yardstick: adopted or not, the picture has to be the same.
    EXPECT_EQ(Picture(Image), Picture(FromFile(D.File()))) << C.Name;
    // A count above one shows that the image holds its own reference; without it the pixels would
    // dangle once Held went away.
    if (C.Adopted) {
      EXPECT_GT(Held.use_count(), 1) << C.Name << ": the bytes must stay alive";
    }
  }
}

// Adopted pixels are never written: the first write copies them, and copies share them until
// then.
TEST(DibReader, WritingAnAdoptedPictureLeavesTheBytesAlone) {
  TDib D;
  D.Width = 1;
  D.Height = 1;
  D.Pixels = {1, 2, 3, 0};
  auto Held = std::make_shared<const TBytes>(D.File());
  TFastDIB Image;
  ReadBmpBytesInPlace(*Held, Held, Image);
  ASSERT_TRUE(Image.PixelsAdopted());
  // Taken before the write, so that both images refer to the held bytes when one of them changes.
  const TFastDIB Copy = Image;
  EXPECT_TRUE(Copy.PixelsAdopted());
  // This is the blue byte of the one pixel, so 0x030201 becomes 0x03027F in Image alone.
  Image.RowPtr(0)[0] = 0x7F;
  EXPECT_FALSE(Image.PixelsAdopted());
  EXPECT_EQ(Picture(Image), TPicture({{0x03027F}}));
  EXPECT_EQ(Picture(Copy), TPicture({{0x030201}}));
  // The file ends with the pixel bytes 1, 2, 3, 0, so the fourth byte from the end is the blue one
  // that was overwritten in Image.
  EXPECT_EQ((*Held)[Held->size() - 4], 1);
  // A copy of own pixels is a copy: writing one leaves the other alone.
  TFastDIB Second = Image;
  Second.RowPtr(0)[0] = 0x10;
  EXPECT_EQ(Picture(Image), TPicture({{0x03027F}}));
}

TEST(DibReader, FilesUseThePixelOffset) {
  TDib D;
  D.Width = 1;
  D.Height = 1;
  D.Pixels = {0xEE, 0xEE, 1, 2, 3, 0}; // two bytes of gap before the pixels
  // The offset is 14 bytes of file header, 40 of info header and the 2 of the gap. A reader that
  // went straight on after the headers would take 0xEE for the blue byte.
  TBytes File = D.File({}, 14 + 40 + 2);
  EXPECT_EQ(Picture(FromFile(File)), TPicture({{0x030201}}));
}

TEST(DibReader, RowsAShortFileDoesNotReachStayZero) {
  TDib D;
  D.Width = 2;
  D.Height = 3;
  // A row takes 8 bytes, so the 12 bytes here end inside the second row: 7, 8, 9 is a whole pixel
  // and 10 is the blue byte of the next, giving 0x00000A.
  D.Pixels = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10}; // bottom row and half of the next
  EXPECT_EQ(Picture(FromFile(D.File())),
            TPicture({{0, 0}, {0x090807, 0x00000A}, {0x030201, 0x060504}}));
  D.Height = -3; // top-down: the top rows are the ones there
  EXPECT_EQ(Picture(FromFile(D.File())),
            TPicture({{0x030201, 0x060504}, {0x090807, 0x00000A}, {0, 0}}));
}

TEST(DibReader, BareDibPixelCountFollowsTheImageSizeField) {
  TDib D;
  D.Width = 1;
  D.Height = 2;
  D.Pixels = {1, 2, 3, 0, 4, 5, 6, 0};
  // One pixel of 24 bits is padded to a 4-byte row, so the field covers one row and the upper one
  // stays zero even though its bytes are there.
  D.SizeImage = 4; // only the bottom row
  EXPECT_EQ(Picture(FromDib(D.Dib())), TPicture({{0}, {0x030201}}));
  D.SizeImage = 0; // not given: the whole picture
  EXPECT_EQ(Picture(FromDib(D.Dib())), TPicture({{0x060504}, {0x030201}}));
  D.SizeImage = 1000; // more than there is
  EXPECT_EQ(Picture(FromDib(D.Dib())), TPicture({{0x060504}, {0x030201}}));
  // A palette stored with a 24-bit picture comes before the pixels.
  D.ClrUsed = 2;
  // A bare DIB has no pixel offset, so the reader must skip the two entries, 8 bytes, by itself.
  // Otherwise the palette would show up as pixels.
  D.Table = {Palette[0], Palette[1]};
  EXPECT_EQ(Picture(FromDib(D.Dib())), TPicture({{0x060504}, {0x030201}}));
}

namespace {

struct TRleCase {
  const char* Name;
  int Bits, Width, Height;
  TBytes Stream;
  std::vector<std::vector<int>> Expected; // colour indexes, top row first; -1 = untouched (0)
};

// Builds a file round the stream and reads it. Palette entry i is the grey (i, i, i), so a colour
// index can be read straight from the resulting pixel. SizeField goes on to File() as the size to
// state in the file header.
TFastDIB ReadRle(const TRleCase& C, std::optional<std::uint32_t> SizeField = {}) {
  TDib D;
  D.Width = C.Width;
  D.Height = C.Height;
  D.Bits = std::uint16_t(C.Bits);
  D.Compression = C.Bits == 8 ? 1 : 2;
  for (int i = 0; i < 16; ++i)
    D.Table.push_back({std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
  D.Pixels = C.Stream;
  return FromFile(D.File(SizeField));
}

// Turns expected indexes into the greys of ReadRle: 7 becomes 0x070707. Both -1 and index 0 give
// black, so a case cannot tell an untouched pixel from one written with index 0.
TPicture Indexes(const std::vector<std::vector<int>>& E) {
  TPicture P;
  for (const auto& Row : E) {
    std::vector<std::uint32_t> R;
    for (int I : Row)
      R.push_back(I < 0 ? 0 : std::uint32_t(I) * 0x010101);
    P.push_back(R);
  }
  return P;
}

} // namespace

TEST(DibReader, RunLengthOpcodes) {
  // Streams start at the bottom row. In the first case 3, 5 gives three pixels of colour 5, 0, 0
  // ends the line and 0, 1 ends the bitmap. In the delta case 0, 2, 2, 1 moves two columns right
  // and one row up, from column 1 to column 3. Absolute runs are padded to an even byte count, so
  // the 0xFF after 1, 2, 3 must be skipped, or the opcodes after it would be misread. For RLE4 the
  // pair 5, 0x12 alternates its nibbles: 1, 2, 1, 2, 1.
  const TRleCase Cases[] = {
      {"RLE8 encoded runs and end of line",
       8,
       4,
       2,
       {3, 5, 1, 6, 0, 0, 2, 7, 0, 1},
       {{7, 7, -1, -1}, {5, 5, 5, 6}}},
      {"RLE8 absolute run, odd length padded",
       8,
       4,
       2,
       {0, 3, 1, 2, 3, 0xFF, 1, 9, 0, 0, 4, 4, 0, 1},
       {{4, 4, 4, 4}, {1, 2, 3, 9}}},
      {"RLE8 delta",
       8,
       4,
       3,
       {1, 1, 0, 2, 2, 1, 1, 2, 0, 0, 1, 3, 0, 1},
       {{3, -1, -1, -1}, {-1, -1, -1, 2}, {1, -1, -1, -1}}},
      {"RLE8 run past the row end is cut",
       8,
       3,
       2,
       {9, 4, 0, 0, 1, 5, 0, 1},
       {{5, -1, -1}, {4, 4, 4}}},
      {"RLE8 absolute run past the row end is cut", 8, 2, 1, {0, 4, 1, 2, 3, 4, 0, 1}, {{1, 2}}},
      {"RLE8 without end of bitmap stops at the last row",
       8,
       2,
       2,
       {2, 1, 0, 0, 2, 2, 0, 0, 2, 3, 0, 0, 2, 4},
       {{2, 2}, {1, 1}}},
      {"RLE8 delta below the last row ends it",
       8,
       2,
       2,
       {1, 1, 0, 2, 0, 9, 1, 2},
       {{-1, -1}, {1, -1}}},
      {"RLE8 truncated absolute run keeps what it has", 8, 4, 1, {0, 4, 1, 2}, {{1, 2, -1, -1}}},
      {"RLE4 encoded runs alternate the nibbles",
       4,
       5,
       2,
       {5, 0x12, 0, 0, 3, 0x30, 0, 1},
       {{3, 0, 3, -1, -1}, {1, 2, 1, 2, 1}}},
      {"RLE4 absolute runs padded to 16 bits",
       4,
       5,
       2,
       {0, 5, 0x12, 0x34, 0x50, 0x00, 0, 0, 0, 3, 0x67, 0x80, 0, 1},
       {{6, 7, 8, -1, -1}, {1, 2, 3, 4, 5}}},
      {"RLE4 delta and a cut run",
       4,
       3,
       2,
       {0, 2, 1, 1, 9, 0xAB, 0, 1},
       {{-1, 0xA, 0xB}, {-1, -1, -1}}},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(Picture(ReadRle(C)), Indexes(C.Expected)) << C.Name;
}

TEST(DibReader, RunLengthStreamEndsAtTheFileSizeFieldButNeverPastTheBytes) {
  const TRleCase C{"", 8, 2, 2, {2, 1, 0, 0, 2, 2, 0, 1}, {}};
  // The stream starts after the file header, the info header and 16 palette entries of 4 bytes, at
  // byte 118.
  const std::uint32_t Offset = 14 + 40 + 16 * 4;
  EXPECT_EQ(Picture(ReadRle(C, 0xFFFFFFF0)), Indexes({{2, 2}, {1, 1}})) << "lying size";
  EXPECT_EQ(Picture(ReadRle(C, 0)), Indexes({{2, 2}, {1, 1}})) << "size field not set";
  // Four bytes of the stream remain, 2, 1, 0, 0: the bottom row is drawn and the upper one stays
  // untouched.
  EXPECT_EQ(Picture(ReadRle(C, Offset + 4)), Indexes({{-1, -1}, {1, 1}})) << "size field cuts";
}

TEST(DibReader, TooLargeIsRefusedBeforeAllocating) {
  // A 1-bit claim counts as the 32-bit bitmap it becomes: 60000 x 60000 is 450 MB of bits but
  // 14 GB of pixels.
  for (int Bits : {32, 1}) {
    TDib D;
    D.Width = 60000;
    D.Height = 60000;
    D.Bits = Bits;
    TBytes File = D.File();
    // Reset after the file has been built, so that just the reader's own requests are measured.
    LargestAllocation = 0;
    TFastDIB Image;
    EXPECT_THROW(ReadBmpBytes(File, Image), EBitmapError) << Bits;
    // The bound of 1 MiB leaves room for small requests such as the error text, yet lies far below
    // the 450 MB the 1-bit picture would need.
    EXPECT_LT(LargestAllocation.load(), std::size_t(1) << 20) << Bits;
    EXPECT_EQ(Image.Width(), 0) << Bits;
  }
}

TEST(DibReader, RefusesWithAMessageNamingTheFault) {
  const std::string NotValid = "Bitmap image is not valid";
  const std::string Compression = "Unsupported bitmap compression";
  const std::string Embedded = "Unsupported bitmap compression (JPEG/PNG inside)";
  const std::string Depth = "Unsupported bitmap depth";
  const std::string TooLarge = "Bitmap is too large";
  struct TCase {
    const char* Name;
    TBytes Bytes;
    std::string Message;
  };
  // The base of the cases: two 24-bit pixels make a row of 8 bytes, so 16 bytes hold both rows.
  TDib Good;
  Good.Width = 2;
  Good.Height = 2;
  Good.Pixels.resize(16);
  // Changes a copy, so that a case carries its own fault and does not pass it on to the next.
  auto With = [&](auto Change) {
    TDib D = Good;
    Change(D);
    return D.File();
  };
  TBytes FileHeaderOnly = Good.File();
  FileHeaderOnly.resize(14);
  // Keeps the file header and 26 of the 40 bytes of the info header.
  TBytes Truncated = Good.File();
  Truncated.resize(40);
  TBytes LostMasks = With([](TDib& D) {
    D.Bits = 16;
    D.Compression = 3;
  });
  // Bit fields after a 40-byte header need three masks of 4 bytes; 8 bytes leave room for two.
  LostMasks.resize(14 + 40 + 8);
  // The faults cover the headers, the compression, the depth and the size, and the exact text is
  // compared, so a check that fires in place of another is noticed. The most negative height has
  // no positive counterpart in 32 bits, so plain negation to get the row count would overflow.
  const TCase Cases[] = {
      {"empty", {}, NotValid},
      {"file header only", FileHeaderOnly, NotValid},
      {"truncated header", Truncated, NotValid},
      {"unknown header size", With([](TDib& D) { D.HeaderSize = 20; }), NotValid},
      {"width 0", With([](TDib& D) { D.Width = 0; }), NotValid},
      {"negative width", With([](TDib& D) { D.Width = -2; }), NotValid},
      {"height 0", With([](TDib& D) { D.Height = 0; }), NotValid},
      {"pixel offset outside the file", Good.File({}, 5000), NotValid},
      {"masks missing", LostMasks, NotValid},
      {"top-down RLE8", With([](TDib& D) {
         D.Bits = 8;
         D.Compression = 1;
         D.Height = -2;
       }),
       NotValid},
      {"JPEG inside", With([](TDib& D) { D.Compression = 4; }), Embedded},
      {"PNG inside", With([](TDib& D) { D.Compression = 5; }), Embedded},
      {"compression 7", With([](TDib& D) { D.Compression = 7; }), Compression},
      {"OS/2 run-length 24", With([](TDib& D) {
         // Compression 4 means an embedded JPEG with the 40-byte header but run-length 24 with the
         // 64-byte one, so the message must not speak of JPEG here.
         D.HeaderSize = 64;
         D.Compression = 4;
       }),
       Compression},
      {"RLE8 on 4 bits", With([](TDib& D) {
         D.Bits = 4;
         D.Compression = 1;
       }),
       Compression},
      {"RLE4 on 8 bits", With([](TDib& D) {
         D.Bits = 8;
         D.Compression = 2;
       }),
       Compression},
      {"bit fields on 24 bits", With([](TDib& D) { D.Compression = 3; }), Compression},
      {"2 bits", With([](TDib& D) { D.Bits = 2; }), Depth},
      {"0 bits", With([](TDib& D) { D.Bits = 0; }), Depth},
      {"64 bits", With([](TDib& D) { D.Bits = 64; }), Depth},
      {"width over 65535", With([](TDib& D) { D.Width = 65536; }), TooLarge},
      {"height over 65535", With([](TDib& D) { D.Height = -65536; }), TooLarge},
      {"most negative height", With([](TDib& D) { D.Height = INT32_MIN; }), TooLarge},
      {"over 512 MiB", With([](TDib& D) {
         // Both sides are within 65535, so the byte count decides: 65535 * 4 * 3000 = 786,420,000,
         // above 536,870,912.
         D.Width = 65535;
         D.Height = 3000;
         D.Bits = 32;
       }),
       TooLarge},
  };
  for (const auto& C : Cases) {
    TFastDIB Image;
    // The image starts with contents of its own, as a failed read into an empty one could not show
    // whether anything had been overwritten.
    Image.Allocate(1, 1, 24);
    Image.RowPtr(0)[0] = 42;
    try {
      ReadBmpBytes(C.Bytes, Image);
      ADD_FAILURE() << C.Name << ": accepted";
    } catch (const EBitmapError& E) {
      EXPECT_EQ(E.what(), C.Message) << C.Name;
    }
    // A refused picture leaves the image as it was.
    EXPECT_EQ(Image.Width(), 1) << C.Name;
    EXPECT_EQ(Image.RowPtr(0)[0], 42) << C.Name;
  }
}

TEST(DibReader, BareDibWhosePixelsWouldStartPastTheEndIsRefused) {
  TDib D;
  D.Bits = 8;
  // A full table for 8 bits has 256 entries of 4 bytes, so the pixels would start 1024 bytes after
  // the header, while the one entry stored takes 4.
  D.Table = {Palette[0]}; // 256 entries claimed, one there
  EXPECT_THROW(FromDib(D.Dib()), EBitmapError);
}

// Gives each test a directory of its own under the system's temporary one and removes it
// afterwards. The test's name is part of the path, so two tests of this fixture do not meet in the
// same place.
class ReadBmpFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = std::filesystem::temp_directory_path() /
          ("brevant_dib_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(Dir);
  }
  // remove_all deletes symbolic links themselves without following them, so the link loop made by
  // one of the tests is no obstacle.
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::filesystem::path Dir;
};

TEST_F(ReadBmpFileTest, ReadsAFile) {
  TDib D;
  D.Width = 1;
  D.Height = 1;
  D.Pixels = {1, 2, 3, 0};
  const std::string Name = (Dir / "one.bmp").string();
  {
    // The stream is a temporary, destroyed at the end of its statement. That flushes and closes
    // the file before ReadBmpFile opens it.
    TBytes File = D.File();
    std::ofstream(Name, std::ios::binary)
        .write(reinterpret_cast<const char*>(File.data()), std::streamsize(File.size()));
  }
  TFastDIB Image;
  Image.ReadBmpFile(Name);
  EXPECT_EQ(Picture(Image), TPicture({{0x030201}}));
}

TEST_F(ReadBmpFileTest, AFileThatCannotBeReadIsAnErrorNamingIt) {
  // The second name is the directory itself: it exists, but cannot be read as a file.
  for (const std::string& Name : {(Dir / "missing.bmp").string(), Dir.string()}) {
    TFastDIB Image;
    try {
      Image.ReadBmpFile(Name);
      ADD_FAILURE() << Name << " read";
    } catch (const EBitmapError& E) {
      // A format fault is the wrong kind of error here, so EBitmapError is caught first and fails
      // the test; the handler below wants the file's name in the message.
      ADD_FAILURE() << "not a bitmap fault: " << E.what();
    } catch (const std::runtime_error& E) {
      EXPECT_NE(std::string(E.what()).find(Name), std::string::npos) << E.what();
    }
  }
}

// The reason is told, and what is no regular file is refused before it is opened (a FIFO
// without a writer would wait for ever).
TEST_F(ReadBmpFileTest, SaysWhyAFileCannotBeOpened) {
  const std::filesystem::path Loop = Dir / "loop.bmp", Back = Dir / "back.bmp",
                              Fifo = Dir / "fifo.bmp";
  // A link may be made before its target exists, so the two can point at each other and resolving
  // either one never ends in a file.
  std::filesystem::create_symlink(Back, Loop);
  std::filesystem::create_symlink(Loop, Back);
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  // The first two reasons are the system's own texts for a missing file and a link loop. /dev/zero
  // has no end, so a reader that opened it and read until the end would not return.
  const struct {
    std::filesystem::path Name;
    const char* Reason;
  } Cases[] = {{Dir / "missing.bmp", "No such file or directory"},
               {Loop, "Too many levels of symbolic links"},
               {Fifo, "it is not a regular file"},
               {"/dev/zero", "it is not a regular file"}};
  for (const auto& C : Cases) {
    TFastDIB Image;
    try {
      Image.ReadBmpFile(C.Name.string());
      ADD_FAILURE() << C.Name << " read";
    } catch (const EBitmapError& E) {
      ADD_FAILURE() << "not a bitmap fault: " << E.what();
    } catch (const std::runtime_error& E) {
      const std::string Message = E.what();
      EXPECT_NE(Message.find(C.Name.string()), std::string::npos) << Message;
      EXPECT_NE(Message.find(C.Reason), std::string::npos) << Message;
    }
  }
}

TEST_F(ReadBmpFileTest, AnEmptyFileIsNotABitmap) {
  const std::string Name = (Dir / "empty.bmp").string();
  // The file exists and can be opened, so the fault lies in its contents and is an EBitmapError,
  // unlike the cases above.
  std::ofstream(Name, std::ios::binary).close();
  TFastDIB Image;
  EXPECT_THROW(Image.ReadBmpFile(Name), EBitmapError);
}
