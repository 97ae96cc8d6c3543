// The fast text scan against the reference on arbitrary bytes: a small picture, a mask, an ink,
// a tolerance and a window read from the input must give the same hits both ways, alone and in a
// batch.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "text_match.h"

namespace {

struct TReader {
  const std::uint8_t* Data;
  std::size_t Size, At = 0;
  std::uint8_t Byte() { return At < Size ? Data[At++] : 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TReader In{Data, Size};
  const int W = 1 + In.Byte() % 80, H = 1 + In.Byte() % 12;
  funcs::TTextMask M;
  M.Width = 1 + In.Byte() % 9;
  M.Height = 1 + In.Byte() % 7;
  M.Subpixel = In.Byte() & 1;
  funcs::TTextMatchOptions O;
  O.Ink = funcs::TColorTriple{In.Byte(), In.Byte(), In.Byte()};
  O.Tolerance = In.Byte() % 40 - 4;
  O.MaxHits = In.Byte() % 6 - 1;
  const funcs::TRect Search{In.Byte() % 90 - 5, In.Byte() % 20 - 5, In.Byte() % 90 - 5,
                            In.Byte() % 20 - 5};
  // A palette of four colours, the ink among them, so that places pass often.
  const std::uint8_t Palette[4][3] = {
      {O.Ink.B, O.Ink.G, O.Ink.R}, {In.Byte(), In.Byte(), In.Byte()}, {255, 255, 255}, {0, 0, 0}};
  M.Coverage.resize(std::size_t(M.Width * M.Height * (M.Subpixel ? 3 : 1)));
  for (auto& C : M.Coverage) {
    const std::uint8_t B = In.Byte();
    C = B < 128 ? 0 : B < 224 ? 255 : B;
  }
  funcs::TFastDIB Hay;
  Hay.Allocate(W, H, 24);
  for (int r = 0; r < H; ++r)
    for (int x = 0; x < W; ++x) {
      const std::uint8_t* P = Palette[In.Byte() % 4];
      std::uint8_t* Q = Hay.RowPtr(r) + 3 * x;
      Q[0] = P[0], Q[1] = P[1], Q[2] = P[2];
    }

  funcs::TRects Want, Got, Batched;
  const bool WantFound = funcs::FindTextMaskReference(Hay, M, O, Search, Want);
  if (funcs::FindTextMask(Hay, M, O, Search, Got) != WantFound || Got != Want) __builtin_trap();
  const funcs::TTextMask Other = M;
  funcs::TRects OtherHits;
  funcs::TTextMatchOptions OtherOptions = O;
  OtherOptions.Tolerance += 7;
  funcs::FindTextMasks(Hay, {{&M, O, &Batched}, {&Other, OtherOptions, &OtherHits}}, Search);
  if (Batched != Want) __builtin_trap();
  return 0;
}
