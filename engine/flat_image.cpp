/*
 * Unpacks rows of 3-byte B, G, R pixels into 0x00RRGGBB words. On x86 the first call of Decode24
 * picks the widest version the processor supports; elsewhere the scalar loop does all the work.
 * The vector versions finish with that same loop, so the results agree.
 */
#include "flat_image.h"

#if defined(__x86_64__) || defined(__i386__)
#define BREVANT_X86 1
#include <immintrin.h>
#endif

namespace funcs {

void Decode24Scalar(const std::uint8_t* Src, std::uint32_t* Out, int Width) {
  for (int i = 0; i < Width; ++i, Src += 3)
    Out[i] = std::uint32_t(Src[0]) | (std::uint32_t(Src[1]) << 8) | (std::uint32_t(Src[2]) << 16);
}

#ifdef BREVANT_X86

namespace {

// Bytes B, G, R of four pixels into four words with a zero top byte.
#define BREVANT_SPREAD24 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1

// The loads take 16 bytes for 12, so the loops stop while 4 bytes of the row's own pixels are
// still ahead: nothing past the row is read.
__attribute__((target("ssse3"))) void Decode24Ssse3(const std::uint8_t* Src, std::uint32_t* Out,
                                                    int Width) {
  // An index of -1 makes the shuffle write a zero byte, which clears the top of each word.
  const __m128i Spread = _mm_setr_epi8(BREVANT_SPREAD24);
  int i = 0;
  // With Width 6 the row has 18 bytes: one load at 0 fits, the next would need 28, so the last 2
  // pixels go to the scalar loop.
  for (; 3 * i + 16 <= 3 * Width; i += 4) {
    const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Src + 3 * i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + i), _mm_shuffle_epi8(V, Spread));
  }
  Decode24Scalar(Src + 3 * i, Out + i, Width - i);
}

__attribute__((target("avx2"))) void Decode24Avx2(const std::uint8_t* Src, std::uint32_t* Out,
                                                  int Width) {
  const __m256i Spread = _mm256_setr_epi8(BREVANT_SPREAD24, BREVANT_SPREAD24);
  int i = 0;
  // Two loads, 12 bytes apart, reach 12 + 16 = 28 bytes for 8 pixels.
  for (; 3 * i + 28 <= 3 * Width; i += 8) {
    const __m128i Lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Src + 3 * i));
    const __m128i Hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Src + 3 * i + 12));
    // The shuffle works within each 16-byte half, so each half must start with its own four
    // pixels.
    const __m256i V = _mm256_inserti128_si256(_mm256_castsi128_si256(Lo), Hi, 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + i), _mm256_shuffle_epi8(V, Spread));
  }
  Decode24Scalar(Src + 3 * i, Out + i, Width - i);
}

#undef BREVANT_SPREAD24

using TDecodeFn = void (*)(const std::uint8_t*, std::uint32_t*, int);

TDecodeFn PickDecode24() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return Decode24Avx2;
  if (__builtin_cpu_supports("ssse3")) return Decode24Ssse3;
  return Decode24Scalar;
}

} // namespace

void Decode24(const std::uint8_t* Src, std::uint32_t* Out, int Width) {
  // Initialised once, even when several threads make the first call together.
  static const TDecodeFn Decode = PickDecode24();
  Decode(Src, Out, Width);
}

#else

void Decode24(const std::uint8_t* Src, std::uint32_t* Out, int Width) {
  Decode24Scalar(Src, Out, Width);
}

#endif

} // namespace funcs
