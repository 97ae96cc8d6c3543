#include "text_scan.h"

#if defined(__x86_64__) || defined(__i386__)
#define BREVANT_X86 1
#include <immintrin.h>
#endif

namespace funcs {

namespace {

inline bool AllMatch(const TNearAnchor* Anchors, int AnchorCount, int i) {
  for (int k = 0; k < AnchorCount; ++k) {
    const TNearAnchor& A = Anchors[k];
    if (NearWord(A.Row[i], A.Value, A.Slack) == A.Unlike) return false;
  }
  return true;
}

int ScanScalar(const TNearAnchor* Anchors, int AnchorCount, int Count, int* Out) {
  int n = 0;
  for (int i = 0; i < Count; ++i)
    if (AllMatch(Anchors, AnchorCount, i)) Out[n++] = i;
  return n;
}

} // namespace

bool AllNear(const std::uint32_t* Words, int Count, std::uint32_t Value, std::uint32_t Slack) {
  int i = 0;
#ifdef BREVANT_X86
  // SSE2 is part of every x86-64 processor: four words a step.
  const __m128i V = _mm_set1_epi32(int(Value)), S = _mm_set1_epi32(int(Slack));
  for (; i + 4 <= Count; i += 4) {
    const __m128i H = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Words + i));
    const __m128i D = _mm_or_si128(_mm_subs_epu8(H, V), _mm_subs_epu8(V, H));
    const __m128i Over = _mm_subs_epu8(D, S);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(Over, _mm_setzero_si128())) != 0xFFFF) return false;
  }
#endif
  for (; i < Count; ++i)
    if (!NearWord(Words[i], Value, Slack)) return false;
  return true;
}

#ifdef BREVANT_X86

namespace {

inline int Emit(unsigned Bits, int Base, int* Out, int n) {
  while (Bits) {
    Out[n++] = Base + __builtin_ctz(Bits);
    Bits &= Bits - 1;
  }
  return n;
}

// A word is near when the saturated distance of each byte, less the slack, leaves nothing: two
// saturating subtractions give the distance, a third the excess. A slack of 0 is a plain compare.
struct TSse2Anchor {
  const std::uint32_t* Row;
  __m128i Value, Slack;
  bool Exact, Unlike;

  __m128i Match(int i) const {
    const __m128i H = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Row + i));
    __m128i M;
    if (Exact) {
      M = _mm_cmpeq_epi32(H, Value);
    } else {
      const __m128i D = _mm_or_si128(_mm_subs_epu8(H, Value), _mm_subs_epu8(Value, H));
      M = _mm_cmpeq_epi32(_mm_subs_epu8(D, Slack), _mm_setzero_si128());
    }
    return Unlike ? _mm_xor_si128(M, _mm_set1_epi32(-1)) : M;
  }
};

// Eight positions a step; the first anchor alone decides most steps, the others are read only
// where it matched.
int ScanSse2(const TNearAnchor* Anchors, int AnchorCount, int Count, int* Out) {
  TSse2Anchor K[MaxNearAnchors];
  for (int k = 0; k < AnchorCount; ++k)
    K[k] = TSse2Anchor{Anchors[k].Row, _mm_set1_epi32(int(Anchors[k].Value)),
                       _mm_set1_epi32(int(Anchors[k].Slack)), Anchors[k].Slack == 0,
                       Anchors[k].Unlike};
  int n = 0, i = 0;
  for (; i + 8 <= Count; i += 8) {
    __m128i E0 = K[0].Match(i), E1 = K[0].Match(i + 4);
    unsigned Bits = unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(E0, E1))));
    for (int k = 1; k < AnchorCount && Bits; ++k) {
      E0 = _mm_and_si128(E0, K[k].Match(i));
      E1 = _mm_and_si128(E1, K[k].Match(i + 4));
      Bits = unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(E0, E1))));
    }
    if (!Bits) continue;
    Bits = unsigned(_mm_movemask_ps(_mm_castsi128_ps(E0))) |
           (unsigned(_mm_movemask_ps(_mm_castsi128_ps(E1))) << 4);
    n = Emit(Bits, i, Out, n);
  }
  for (; i < Count; ++i)
    if (AllMatch(Anchors, AnchorCount, i)) Out[n++] = i;
  return n;
}

struct TAvx2Anchor {
  const std::uint32_t* Row;
  __m256i Value, Slack;
  bool Exact, Unlike;

  __attribute__((target("avx2"))) __m256i Match(int i) const {
    const __m256i H = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Row + i));
    __m256i M;
    if (Exact) {
      M = _mm256_cmpeq_epi32(H, Value);
    } else {
      const __m256i D = _mm256_or_si256(_mm256_subs_epu8(H, Value), _mm256_subs_epu8(Value, H));
      M = _mm256_cmpeq_epi32(_mm256_subs_epu8(D, Slack), _mm256_setzero_si256());
    }
    return Unlike ? _mm256_xor_si256(M, _mm256_set1_epi32(-1)) : M;
  }
};

// Sixteen positions a step.
__attribute__((target("avx2"))) int ScanAvx2(const TNearAnchor* Anchors, int AnchorCount, int Count,
                                             int* Out) {
  TAvx2Anchor K[MaxNearAnchors];
  for (int k = 0; k < AnchorCount; ++k)
    K[k] = TAvx2Anchor{Anchors[k].Row, _mm256_set1_epi32(int(Anchors[k].Value)),
                       _mm256_set1_epi32(int(Anchors[k].Slack)), Anchors[k].Slack == 0,
                       Anchors[k].Unlike};
  int n = 0, i = 0;
  for (; i + 16 <= Count; i += 16) {
    __m256i E0 = K[0].Match(i), E1 = K[0].Match(i + 8);
    __m256i Any = _mm256_or_si256(E0, E1);
    bool None = _mm256_testz_si256(Any, Any);
    for (int k = 1; k < AnchorCount && !None; ++k) {
      E0 = _mm256_and_si256(E0, K[k].Match(i));
      E1 = _mm256_and_si256(E1, K[k].Match(i + 8));
      Any = _mm256_or_si256(E0, E1);
      None = _mm256_testz_si256(Any, Any);
    }
    if (None) continue;
    const unsigned Bits = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(E0))) |
                          (unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(E1))) << 8);
    n = Emit(Bits, i, Out, n);
  }
  for (; i < Count; ++i)
    if (AllMatch(Anchors, AnchorCount, i)) Out[n++] = i;
  return n;
}

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

} // namespace

int ScanNearAnchors(const TNearAnchor* Anchors, int AnchorCount, int Count, int* Out) {
  static const TScanNearFn Scan = HasAvx2() ? ScanAvx2 : ScanSse2;
  return Scan(Anchors, AnchorCount, Count, Out);
}

std::vector<TScanNearFn> ScanNearAnchorsForms() {
  std::vector<TScanNearFn> Forms = {ScanScalar, ScanSse2};
  if (HasAvx2()) Forms.push_back(ScanAvx2);
  return Forms;
}

#else

int ScanNearAnchors(const TNearAnchor* Anchors, int AnchorCount, int Count, int* Out) {
  return ScanScalar(Anchors, AnchorCount, Count, Out);
}

std::vector<TScanNearFn> ScanNearAnchorsForms() {
  return {ScanScalar};
}

#endif

} // namespace funcs
