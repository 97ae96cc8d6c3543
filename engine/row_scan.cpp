/*
 * Finds the positions along one origin row at which a handful of anchor pixels all have their
 * expected colours. Each anchor brings its own row pointer, already moved to where it lies for
 * position 0, so a single index i serves them all. There is one family of scans for 4-byte pixels
 * and one for 3-byte pixels, each with a scalar form and, on x86, SSE2 and AVX2 forms that give
 * the same ascending list. ScanAnchors and ScanAnchors24 pick a form for the processor; the two
 * Forms functions list those that can run on it.
 */
#include "row_scan.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#define BREVANT_X86 1
#include <immintrin.h>
#endif

namespace funcs {

namespace {

constexpr std::uint32_t ColorBits = 0x00FFFFFF;

inline std::uint32_t Load24(const std::uint8_t* P) {
  return std::uint32_t(P[0]) | (std::uint32_t(P[1]) << 8) | (std::uint32_t(P[2]) << 16);
}

// Words are loaded bytewise: the rows may be a picture's byte memory.
inline std::uint32_t Word(const std::uint32_t* Row, int i) {
  std::uint32_t W;
  std::memcpy(&W, Row + i, 4);
  return W;
}

// Only the haystack side is masked, so each value must come with a zero top byte; one with any of
// those bits set could match nothing.
inline bool AllMatch(const std::uint32_t* const* Rows, const std::uint32_t* Values, int Anchors,
                     int i) {
  for (int k = 0; k < Anchors; ++k)
    if ((Word(Rows[k], i) & ColorBits) != Values[k]) return false;
  return true;
}

inline bool AllMatch24(const std::uint8_t* const* Rows, const std::uint32_t* Values, int Anchors,
                       int i) {
  for (int k = 0; k < Anchors; ++k)
    if (Load24(Rows[k] + 3 * i) != Values[k]) return false;
  return true;
}

// Out needs room for Count positions, since every one may match. The returned number says how many
// were written; the rest of Out is left untouched.
int ScanScalar(const std::uint32_t* const* Rows, const std::uint32_t* Values, int Anchors,
               int Count, int* Out) {
  int n = 0;
  for (int i = 0; i < Count; ++i)
    if (AllMatch(Rows, Values, Anchors, i)) Out[n++] = i;
  return n;
}

int Scan24Scalar(const std::uint8_t* const* Rows, const std::uint32_t* Values, int Anchors,
                 int Count, int* Out) {
  int n = 0;
  for (int i = 0; i < Count; ++i)
    if (AllMatch24(Rows, Values, Anchors, i)) Out[n++] = i;
  return n;
}

} // namespace

#ifdef BREVANT_X86

namespace {

// Takes the lowest set bit first, so positions come out ascending: Bits 0b10010 with Base 16
// writes 17, then 20. Clearing the lowest bit each time makes the loop run once per match, not
// once per position.
inline int Emit(unsigned Bits, int Base, int* Out, int n) {
  while (Bits) {
    Out[n++] = Base + __builtin_ctz(Bits);
    Bits &= Bits - 1;
  }
  return n;
}

// Bits 0, 3, 6, ... 45: the first byte of each of 16 pixels in a 48-bit byte mask.
constexpr std::uint64_t PixelStarts = 0x249249249249ull;

// A byte mask of 16 pixels (bit b: byte b equals the anchor's byte) to one bit a pixel, at the
// pixel's first byte: set where all three bytes matched.
inline std::uint64_t WholePixels(std::uint64_t ByteBits) {
  // Bit b survives only if bits b, b+1 and b+2 were all set. Bits 3, 4, 5 leave bit 3, which is
  // pixel 1; bits 4, 5, 6 leave bit 4, which straddles two pixels and is dropped by PixelStarts.
  return ByteBits & (ByteBits >> 1) & (ByteBits >> 2) & PixelStarts;
}

// Expects bits at pixel starts only, so dividing by 3 gives the pixel: bit 45 with Base 32 is
// position 47.
inline int Emit24(std::uint64_t Bits, int Base, int* Out, int n) {
  while (Bits) {
    Out[n++] = Base + __builtin_ctzll(Bits) / 3;
    Bits &= Bits - 1;
  }
  return n;
}

// The anchor's colour as the 48 bytes of 16 pixels.
struct TRepeated24 {
  // The alignment is required by the aligned loads that read this array, 32 bytes at offset 0 and
  // 16 bytes at offsets 0, 16 and 32.
  alignas(32) std::uint8_t Bytes[48];
  explicit TRepeated24(std::uint32_t V) {
    for (int i = 0; i < 16; ++i) {
      Bytes[3 * i] = std::uint8_t(V);
      Bytes[3 * i + 1] = std::uint8_t(V >> 8);
      Bytes[3 * i + 2] = std::uint8_t(V >> 16);
    }
  }
};

// SSE2 is part of every x86-64 processor. Eight positions a step; the first anchor alone decides
// most steps, the others are read only where it matched.
int ScanSse2(const std::uint32_t* const* Rows, const std::uint32_t* Values, int Anchors, int Count,
             int* Out) {
  // Sized for MaxScanAnchors, so Anchors must not exceed it. It must also be at least 1, because
  // the loop below tests anchor 0 unconditionally.
  __m128i K[MaxScanAnchors];
  const __m128i Mask = _mm_set1_epi32(int(ColorBits));
  for (int k = 0; k < Anchors; ++k)
    K[k] = _mm_set1_epi32(int(Values[k]));
  auto Eq = [&](int k, int i) {
    const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Rows[k] + i));
    return _mm_cmpeq_epi32(_mm_and_si128(V, Mask), K[k]);
  };
  int n = 0, i = 0;
  // A step loads exactly the eight words it tests, so nothing beyond position Count - 1 is read.
  // With Count = 21, two steps cover 0 to 15 and the loop at the end takes the last five singly.
  for (; i + 8 <= Count; i += 8) {
    __m128i E0 = Eq(0, i), E1 = Eq(0, i + 4);
    // The two halves are merged here, which tells whether anything is left but not in which half.
    // The exact positions are worked out further down, only for steps that survive every anchor.
    unsigned Bits = unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(E0, E1))));
    for (int k = 1; k < Anchors && Bits; ++k) {
      E0 = _mm_and_si128(E0, Eq(k, i));
      E1 = _mm_and_si128(E1, Eq(k, i + 4));
      Bits = unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(E0, E1))));
    }
    if (!Bits) continue;
    // E0 gives bits 0 to 3 and E1 bits 4 to 7, so a match in lane 2 of E1 is bit 6, position i +
    // 6.
    Bits = unsigned(_mm_movemask_ps(_mm_castsi128_ps(E0))) |
           (unsigned(_mm_movemask_ps(_mm_castsi128_ps(E1))) << 4);
    n = Emit(Bits, i, Out, n);
  }
  for (; i < Count; ++i)
    if (AllMatch(Rows, Values, Anchors, i)) Out[n++] = i;
  return n;
}

// Sixteen pixels a step as three byte compares against the colour repeated.
int Scan24Sse2(const std::uint8_t* const* Rows, const std::uint32_t* Values, int Anchors, int Count,
               int* Out) {
  __m128i K[MaxScanAnchors][3];
  for (int k = 0; k < Anchors; ++k) {
    const TRepeated24 R(Values[k]);
    // 16 is not a multiple of 3, so the three vectors begin at different bytes of a pixel: the
    // second starts at byte 16, the G of pixel 5. Each must be compared with the haystack bytes at
    // the same offset.
    for (int j = 0; j < 3; ++j)
      K[k][j] = _mm_load_si128(reinterpret_cast<const __m128i*>(R.Bytes + 16 * j));
  }
  auto Match = [&](int k, int i) {
    const std::uint8_t* P = Rows[k] + 3 * i;
    std::uint64_t Bits = 0;
    for (int j = 0; j < 3; ++j) {
      const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16 * j));
      // Widened before the shift, as the third part lands in bits 32 to 47, beyond a 32-bit
      // integer.
      Bits |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(V, K[k][j])))) << (16 * j);
    }
    return WholePixels(Bits);
  };
  int n = 0, i = 0;
  for (; i + 16 <= Count; i += 16) {
    std::uint64_t Bits = Match(0, i);
    for (int k = 1; k < Anchors && Bits; ++k)
      Bits &= Match(k, i);
    if (Bits) n = Emit24(Bits, i, Out, n);
  }
  for (; i < Count; ++i)
    if (AllMatch24(Rows, Values, Anchors, i)) Out[n++] = i;
  return n;
}

// Sixteen positions a step.
__attribute__((target("avx2"))) int ScanAvx2(const std::uint32_t* const* Rows,
                                             const std::uint32_t* Values, int Anchors, int Count,
                                             int* Out) {
  __m256i K[MaxScanAnchors];
  const __m256i Mask = _mm256_set1_epi32(int(ColorBits));
  for (int k = 0; k < Anchors; ++k)
    K[k] = _mm256_set1_epi32(int(Values[k]));
  // A lambda's body is a function of its own, so it carries the target attribute itself in order
  // to use the AVX2 intrinsics.
  auto Eq = [&](int k, int i) __attribute__((target("avx2"))) {
    const __m256i V = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Rows[k] + i));
    return _mm256_cmpeq_epi32(_mm256_and_si256(V, Mask), K[k]);
  };
  int n = 0, i = 0;
  for (; i + 16 <= Count; i += 16) {
    __m256i E0 = Eq(0, i), E1 = Eq(0, i + 8);
    __m256i Any = _mm256_or_si256(E0, E1);
    // testz gives 1 when the AND of its operands is all zero, so testing Any with itself asks
    // whether no lane matched.
    bool None = _mm256_testz_si256(Any, Any);
    for (int k = 1; k < Anchors && !None; ++k) {
      E0 = _mm256_and_si256(E0, Eq(k, i));
      E1 = _mm256_and_si256(E1, Eq(k, i + 8));
      Any = _mm256_or_si256(E0, E1);
      None = _mm256_testz_si256(Any, Any);
    }
    if (None) continue;
    const unsigned Bits = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(E0))) |
                          (unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(E1))) << 8);
    n = Emit(Bits, i, Out, n);
  }
  for (; i < Count; ++i)
    if (AllMatch(Rows, Values, Anchors, i)) Out[n++] = i;
  return n;
}

// Sixteen pixels a step as one 32-byte and one 16-byte compare.
__attribute__((target("avx2"))) int Scan24Avx2(const std::uint8_t* const* Rows,
                                               const std::uint32_t* Values, int Anchors, int Count,
                                               int* Out) {
  __m256i Lo[MaxScanAnchors];
  __m128i Hi[MaxScanAnchors];
  for (int k = 0; k < Anchors; ++k) {
    const TRepeated24 R(Values[k]);
    Lo[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(R.Bytes));
    Hi[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(R.Bytes + 32));
  }
  auto Match = [&](int k, int i) __attribute__((target("avx2"))) {
    const std::uint8_t* P = Rows[k] + 3 * i;
    const __m256i A = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P));
    const __m128i B = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 32));
    // The cast to unsigned matters: when byte 31 matches, the mask is a negative int, and widening
    // it directly would set bits 32 to 63 and report matches for bytes 32 to 47 that were not
    // compared.
    const std::uint64_t Bits =
        std::uint64_t(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(A, Lo[k])))) |
        (std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(B, Hi[k])))) << 32);
    return WholePixels(Bits);
  };
  int n = 0, i = 0;
  for (; i + 16 <= Count; i += 16) {
    std::uint64_t Bits = Match(0, i);
    for (int k = 1; k < Anchors && Bits; ++k)
      Bits &= Match(k, i);
    if (Bits) n = Emit24(Bits, i, Out, n);
  }
  for (; i < Count; ++i)
    if (AllMatch24(Rows, Values, Anchors, i)) Out[n++] = i;
  return n;
}

bool HasAvx2() {
  // Needed before the query when this runs ahead of static constructors; harmless at other times.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

} // namespace

int ScanAnchors(const std::uint32_t* const* Rows, const std::uint32_t* Values, int Anchors,
                int Count, int* Out) {
  // Chosen on the first call and kept; initialising a local static is thread-safe, so concurrent
  // first searches agree on it.
  static const TScanAnchorsFn Scan = HasAvx2() ? ScanAvx2 : ScanSse2;
  return Scan(Rows, Values, Anchors, Count, Out);
}

int ScanAnchors24(const std::uint8_t* const* Rows, const std::uint32_t* Values, int Anchors,
                  int Count, int* Out) {
  static const TScanAnchors24Fn Scan = HasAvx2() ? Scan24Avx2 : Scan24Sse2;
  return Scan(Rows, Values, Anchors, Count, Out);
}

std::vector<TScanAnchorsFn> ScanAnchorsForms() {
  // The AVX2 form is listed only where the processor has it, since calling it elsewhere would hit
  // an illegal instruction.
  std::vector<TScanAnchorsFn> Forms = {ScanScalar, ScanSse2};
  if (HasAvx2()) Forms.push_back(ScanAvx2);
  return Forms;
}

std::vector<TScanAnchors24Fn> ScanAnchors24Forms() {
  std::vector<TScanAnchors24Fn> Forms = {Scan24Scalar, Scan24Sse2};
  if (HasAvx2()) Forms.push_back(Scan24Avx2);
  return Forms;
}

#else

// Without the x86 vector units the scalar loop is the only form, so there is nothing to choose at
// run time.
int ScanAnchors(const std::uint32_t* const* Rows, const std::uint32_t* Values, int Anchors,
                int Count, int* Out) {
  return ScanScalar(Rows, Values, Anchors, Count, Out);
}

int ScanAnchors24(const std::uint8_t* const* Rows, const std::uint32_t* Values, int Anchors,
                  int Count, int* Out) {
  return Scan24Scalar(Rows, Values, Anchors, Count, Out);
}

std::vector<TScanAnchorsFn> ScanAnchorsForms() {
  return {ScanScalar};
}

std::vector<TScanAnchors24Fn> ScanAnchors24Forms() {
  return {Scan24Scalar};
}

#endif

} // namespace funcs
