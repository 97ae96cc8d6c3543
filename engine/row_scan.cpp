#include "row_scan.h"

#if defined(__x86_64__) || defined(__i386__)
#define BREVANT_X86 1
#include <immintrin.h>
#endif

namespace funcs {

namespace {

inline bool AllMatch(const std::uint32_t* const* Rows, const std::uint32_t* Values, int Anchors,
                     int i) {
  for (int k = 0; k < Anchors; ++k)
    if (Rows[k][i] != Values[k]) return false;
  return true;
}

int ScanScalar(const std::uint32_t* const* Rows, const std::uint32_t* Values, int Anchors,
               int Count, int* Out) {
  int n = 0;
  for (int i = 0; i < Count; ++i)
    if (AllMatch(Rows, Values, Anchors, i)) Out[n++] = i;
  return n;
}

} // namespace

#ifdef BREVANT_X86

namespace {

inline int Emit(unsigned Bits, int Base, int* Out, int n) {
  while (Bits) {
    Out[n++] = Base + __builtin_ctz(Bits);
    Bits &= Bits - 1;
  }
  return n;
}

// SSE2 is part of every x86-64 processor. Eight positions a step; the first anchor alone decides
// most steps, the others are read only where it matched.
int ScanSse2(const std::uint32_t* const* Rows, const std::uint32_t* Values, int Anchors, int Count,
             int* Out) {
  __m128i K[MaxScanAnchors];
  for (int k = 0; k < Anchors; ++k)
    K[k] = _mm_set1_epi32(int(Values[k]));
  auto Eq = [&](int k, int i) {
    return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Rows[k] + i)), K[k]);
  };
  int n = 0, i = 0;
  for (; i + 8 <= Count; i += 8) {
    __m128i E0 = Eq(0, i), E1 = Eq(0, i + 4);
    unsigned Bits = unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(E0, E1))));
    for (int k = 1; k < Anchors && Bits; ++k) {
      E0 = _mm_and_si128(E0, Eq(k, i));
      E1 = _mm_and_si128(E1, Eq(k, i + 4));
      Bits = unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(E0, E1))));
    }
    if (!Bits) continue;
    Bits = unsigned(_mm_movemask_ps(_mm_castsi128_ps(E0))) |
           (unsigned(_mm_movemask_ps(_mm_castsi128_ps(E1))) << 4);
    n = Emit(Bits, i, Out, n);
  }
  for (; i < Count; ++i)
    if (AllMatch(Rows, Values, Anchors, i)) Out[n++] = i;
  return n;
}

// Sixteen positions a step.
__attribute__((target("avx2"))) int ScanAvx2(const std::uint32_t* const* Rows,
                                             const std::uint32_t* Values, int Anchors, int Count,
                                             int* Out) {
  __m256i K[MaxScanAnchors];
  for (int k = 0; k < Anchors; ++k)
    K[k] = _mm256_set1_epi32(int(Values[k]));
  auto Eq = [&](int k, int i) __attribute__((target("avx2"))) {
    return _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(Rows[k] + i)),
                              K[k]);
  };
  int n = 0, i = 0;
  for (; i + 16 <= Count; i += 16) {
    __m256i E0 = Eq(0, i), E1 = Eq(0, i + 8);
    __m256i Any = _mm256_or_si256(E0, E1);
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

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

} // namespace

int ScanAnchors(const std::uint32_t* const* Rows, const std::uint32_t* Values, int Anchors,
                int Count, int* Out) {
  static const TScanAnchorsFn Scan = HasAvx2() ? ScanAvx2 : ScanSse2;
  return Scan(Rows, Values, Anchors, Count, Out);
}

std::vector<TScanAnchorsFn> ScanAnchorsForms() {
  std::vector<TScanAnchorsFn> Forms = {ScanScalar, ScanSse2};
  if (HasAvx2()) Forms.push_back(ScanAvx2);
  return Forms;
}

#else

int ScanAnchors(const std::uint32_t* const* Rows, const std::uint32_t* Values, int Anchors,
                int Count, int* Out) {
  return ScanScalar(Rows, Values, Anchors, Count, Out);
}

std::vector<TScanAnchorsFn> ScanAnchorsForms() {
  return {ScanScalar};
}

#endif

} // namespace funcs
