/*
 * Finds the positions where two rows of words both hold their wanted value and writes them to Out
 * in increasing order. On x86, ScanAnchors picks the AVX2 or the SSE2 form on its first call and
 * keeps that choice; elsewhere it runs the scalar loop. The vector forms compare a block at a
 * time, turn the result into a bit mask that Emit unpacks, and finish the leftover positions one
 * by one.
 */
#include "row_scan.h"

#if defined(__x86_64__) || defined(__i386__)
#define BREVANT_X86 1
#include <immintrin.h>
#endif

namespace funcs {

namespace {

// Out needs room for Count entries, since every position may match.
int ScanScalar(const std::uint32_t* A, std::uint32_t AValue, const std::uint32_t* B,
               std::uint32_t BValue, int Count, int* Out) {
  int n = 0;
  for (int i = 0; i < Count; ++i)
    if (A[i] == AValue && B[i] == BValue) Out[n++] = i;
  return n;
}

} // namespace

#ifdef BREVANT_X86

namespace {

// Taking the lowest set bit first keeps the output increasing: Bits 0b10010 with Base 16 writes
// 17, then 20.
inline int Emit(unsigned Bits, int Base, int* Out, int n) {
  while (Bits) {
    Out[n++] = Base + __builtin_ctz(Bits);
    Bits &= Bits - 1;
  }
  return n;
}

// SSE2 is part of every x86-64 processor.
int ScanSse2(const std::uint32_t* A, std::uint32_t AValue, const std::uint32_t* B,
             std::uint32_t BValue, int Count, int* Out) {
  const __m128i Ka = _mm_set1_epi32(int(AValue));
  const __m128i Kb = _mm_set1_epi32(int(BValue));
  int n = 0, i = 0;
  // Only full blocks are loaded, so nothing past Count is read: with Count 21 the blocks start at
  // 0 and 8, and the tail takes 16 to 20.
  for (; i + 8 <= Count; i += 8) {
    const __m128i E0 = _mm_and_si128(
        _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(A + i)), Ka),
        _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(B + i)), Kb));
    const __m128i E1 = _mm_and_si128(
        _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(A + i + 4)), Ka),
        _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(B + i + 4)), Kb));
    // One bit per word: E0 fills bits 0-3 and E1 bits 4-7, so a bit's number is its offset from i.
    const unsigned Bits = unsigned(_mm_movemask_ps(_mm_castsi128_ps(E0))) |
                          (unsigned(_mm_movemask_ps(_mm_castsi128_ps(E1))) << 4);
    if (Bits) n = Emit(Bits, i, Out, n);
  }
  for (; i < Count; ++i)
    if (A[i] == AValue && B[i] == BValue) Out[n++] = i;
  return n;
}

// The attribute allows AVX2 instructions in this function alone, so it may be called only where
// HasAvx2 is true.
__attribute__((target("avx2"))) int ScanAvx2(const std::uint32_t* A, std::uint32_t AValue,
                                             const std::uint32_t* B, std::uint32_t BValue,
                                             int Count, int* Out) {
  const __m256i Ka = _mm256_set1_epi32(int(AValue));
  const __m256i Kb = _mm256_set1_epi32(int(BValue));
  int n = 0, i = 0;
  for (; i + 16 <= Count; i += 16) {
    __m256i E0 =
        _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(A + i)), Ka);
    __m256i E1 =
        _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(A + i + 8)), Ka);
    // Where the first anchor is nowhere, the second need not be read.
    if (_mm256_testz_si256(_mm256_or_si256(E0, E1), _mm256_or_si256(E0, E1))) continue;
    E0 = _mm256_and_si256(
        E0, _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(B + i)), Kb));
    E1 = _mm256_and_si256(
        E1,
        _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(B + i + 8)), Kb));
    const unsigned Bits = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(E0))) |
                          (unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(E1))) << 8);
    if (Bits) n = Emit(Bits, i, Out, n);
  }
  for (; i < Count; ++i)
    if (A[i] == AValue && B[i] == BValue) Out[n++] = i;
  return n;
}

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

} // namespace

int ScanAnchors(const std::uint32_t* A, std::uint32_t AValue, const std::uint32_t* B,
                std::uint32_t BValue, int Count, int* Out) {
  static const TScanAnchorsFn Scan = HasAvx2() ? ScanAvx2 : ScanSse2;
  return Scan(A, AValue, B, BValue, Count, Out);
}

std::vector<TScanAnchorsFn> ScanAnchorsForms() {
  std::vector<TScanAnchorsFn> Forms = {ScanScalar, ScanSse2};
  if (HasAvx2()) Forms.push_back(ScanAvx2);
  return Forms;
}

#else

int ScanAnchors(const std::uint32_t* A, std::uint32_t AValue, const std::uint32_t* B,
                std::uint32_t BValue, int Count, int* Out) {
  return ScanScalar(A, AValue, B, BValue, Count, Out);
}

std::vector<TScanAnchorsFn> ScanAnchorsForms() {
  return {ScanScalar};
}

#endif

} // namespace funcs
