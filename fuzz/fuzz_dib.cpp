// The bitmap parser on arbitrary bytes: as a file, as a bare DIB and as either, copied and in
// place. Refusals are fine; crashes, reads outside the bytes and huge allocations are not.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "bmp_writer.h"
#include "dib_reader.h"

namespace {

// Touches every pixel, so that a wrong stride or row count shows as an out-of-bounds read.
void Walk(const funcs::TFastDIB& Image) {
  if (Image.Height() <= 0 || Image.Width() <= 0) __builtin_trap(); // readers give bottom-up
  std::vector<std::uint32_t> Row(static_cast<std::size_t>(Image.Width()));
  volatile std::uint32_t Sink = 0;
  for (int r = 0; r < Image.Height(); ++r) {
    Image.DecodeRow(r, Row.data());
    Sink = Sink + Row[0] + Row.back();
  }
  if (std::size_t(Image.Width()) * std::size_t(Image.Height()) <= 4096) {
    // Small pictures also go through the writer and must read back the same.
    funcs::TFastDIB Back;
    funcs::ReadBmpBytes(funcs::EncodeBmp24(Image), Back);
    for (int r = 0; r < Image.Height(); ++r)
      for (int c = 0; c < Image.Width(); ++c) {
        const auto A = Image.PixelAt(r, c), B = Back.PixelAt(r, c);
        if (A.R != B.R || A.G != B.G || A.B != B.B) __builtin_trap();
      }
  }
}

// Pictures the parser accepts may take up to 512 MiB; the fuzzer skips the large ones to keep
// its pace (the size bounds themselves are tested).
bool SmallEnough(std::span<const std::uint8_t> B, std::size_t Base) {
  auto U16 = [&](std::size_t At) { return std::uint32_t(B[At] | (B[At + 1] << 8)); };
  auto I32 = [&](std::size_t At) { return std::int32_t(U16(At) | (U16(At + 2) << 16)); };
  if (B.size() < Base + 12) return true;
  std::int64_t W, H;
  if (U16(Base) == 12) {
    W = U16(Base + 4);
    H = U16(Base + 6);
  } else {
    W = I32(Base + 4);
    H = I32(Base + 8);
  }
  W = W < 0 ? -W : W;
  H = H < 0 ? -H : H;
  return W * H <= (std::int64_t(1) << 18);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::span<const std::uint8_t> Bytes(Data, Size);
  if (!SmallEnough(Bytes, 0) || !SmallEnough(Bytes, 14)) return 0;
  using Reader = void (*)(std::span<const std::uint8_t>, funcs::TFastDIB&);
  for (Reader Read : {Reader(funcs::ReadBmpBytes), Reader(funcs::ReadDibBytes),
                      Reader(funcs::ReadBmpOrDibBytes)}) {
    funcs::TFastDIB Image;
    try {
      Read(Bytes, Image);
    } catch (const funcs::EBitmapError&) {
      continue;
    }
    Walk(Image);
  }
  // As a mapped file feeds it: pixels kept where they lie, in a buffer of exactly the input's
  // size, so that a row read past the end shows.
  using KeptReader =
      void (*)(std::span<const std::uint8_t>, std::shared_ptr<const void>, funcs::TFastDIB&);
  for (KeptReader Read :
       {KeptReader(funcs::ReadBmpBytesInPlace), KeptReader(funcs::ReadBmpOrDibBytesInPlace)}) {
    auto Held = std::make_shared<const std::vector<std::uint8_t>>(Bytes.begin(), Bytes.end());
    funcs::TFastDIB Image;
    try {
      Read(*Held, Held, Image);
    } catch (const funcs::EBitmapError&) {
      continue;
    }
    Walk(Image);
    // The first write copies the pixels; the bytes stay as they were.
    if (Image.PixelsAdopted() && Image.Pixels().size() > 0) {
      funcs::TFastDIB Written = Image;
      Written.Pixels()[0] ^= 0xFF;
      if (!std::equal(Held->begin(), Held->end(), Bytes.begin())) __builtin_trap();
    }
  }
  return 0;
}
