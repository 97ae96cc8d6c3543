/*
 * Turns rows of pixels into one bit per pixel and combines such rows, shifted, into a set of
 * surviving places, 64 at a time. Both operations come in a portable form and, on x86, in SSE2 and
 * AVX2 forms that must give identical results. The vector loops take whole blocks and hand the
 * remainder to the portable tail. The public entry points choose a form once, by asking the
 * processor, and keep that choice for later calls.
 */
#include "text_scan.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#define BREVANT_X86 1
#include <immintrin.h>
#endif

namespace funcs {

namespace {

// Pixels From .. Count - 1 into the bits of Out, whose words before From / 64 are written already.
void NearBitsTail(const std::uint8_t* Words, int From, int Count, std::uint32_t Value,
                  std::uint32_t Slack, std::uint64_t* Out) {
  // From must be a multiple of 64: an output word is cleared only when its first pixel is reached,
  // and starting inside one would add bits to whatever it held.
  for (int i = From; i < Count; ++i) {
    if (i % 64 == 0) Out[i / 64] = 0;
    std::uint32_t W;
    // memcpy reads a word at any alignment. On a little-endian processor the bytes B, G, R, x
    // become the layout NearWord expects.
    std::memcpy(&W, Words + 4 * std::size_t(i), 4);
    if (NearWord(W, Value, Slack)) Out[i / 64] |= std::uint64_t(1) << (i % 64);
  }
}

void NearBitsScalar(const std::uint8_t* Words, int Count, std::uint32_t Value, std::uint32_t Slack,
                    std::uint64_t* Out) {
  NearBitsTail(Words, 0, Count, Value, Slack, Out);
}

int AndShiftedTail(std::uint64_t* Pass, const std::uint64_t* Row, int Shift, std::uint64_t Flip,
                   int From, int Count) {
  // Bit k of Pass[b] stands for place 64 * b + k and survives only if the row's bit Shift further
  // on agrees. Flip 0 keeps places whose row bit is set, all ones those whose bit is clear. With
  // Shift 3, the low 61 bits come from Row[b] and the top 3 from Row[b + 1], so Row needs one word
  // more than Pass.
  int Left = 0;
  for (int b = From; b < Count; ++b) {
    // Shifting in two steps keeps the shift below 64 when Shift is 0.
    Pass[b] &= ((Row[b] >> Shift) | ((Row[b + 1] << 1) << (63 - Shift))) ^ Flip;
    // Counts words, not places; 0 means that no place is left.
    Left += Pass[b] != 0;
  }
  return Left;
}

int AndShiftedScalar(std::uint64_t* Pass, const std::uint64_t* Row, int Shift, std::uint64_t Flip,
                     int Count) {
  return AndShiftedTail(Pass, Row, Shift, Flip, 0, Count);
}

} // namespace

#ifdef BREVANT_X86

namespace {

// The distance of each byte comes from two saturating subtractions, its excess over the slack
// from a third; a slack of 0 is a plain compare. The top byte is cleared first.
void NearBitsSse2(const std::uint8_t* Words, int Count, std::uint32_t Value, std::uint32_t Slack,
                  std::uint64_t* Out) {
  const __m128i V = _mm_set1_epi32(int(Value)), S = _mm_set1_epi32(int(Slack));
  const __m128i Low = _mm_set1_epi32(0x00FFFFFF), Zero = _mm_setzero_si128();
  // The plain compare covers all 32 bits, so it can match only while Value's top byte is 0, like
  // that of the masked pixels.
  const bool Exact = Slack == 0;
  int i = 0;
  // Each round fills one output word and leaves i a multiple of 64, as the tail needs. Of 130
  // pixels, two rounds take 128 and the tail the last two.
  for (; i + 64 <= Count; i += 64) {
    std::uint64_t Bits = 0;
    for (int j = 0; j < 64; j += 4) {
      const __m128i H = _mm_and_si128(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(Words + 4 * std::size_t(i + j))), Low);
      __m128i M;
      if (Exact) {
        M = _mm_cmpeq_epi32(H, V);
      } else {
        // One of the two differences saturates to 0, so the OR is the distance: for 10 and 14 it
        // is 4. Taking off a slack of 3 leaves 1, a slack of 4 leaves 0. The 32-bit compare then
        // passes only pixels whose bytes are all 0.
        const __m128i D = _mm_or_si128(_mm_subs_epu8(H, V), _mm_subs_epu8(V, H));
        M = _mm_cmpeq_epi32(_mm_subs_epu8(D, S), Zero);
      }
      // movemask gives one bit per pixel, the first pixel lowest, so shifting by j puts the four
      // bits at their places in the word.
      Bits |= std::uint64_t(unsigned(_mm_movemask_ps(_mm_castsi128_ps(M)))) << j;
    }
    Out[i / 64] = Bits;
  }
  NearBitsTail(Words, i, Count, Value, Slack, Out);
}

// The target attribute allows AVX2 instructions in this function alone, whatever the rest is built
// for; it may be called only after HasAvx2 has said yes.
__attribute__((target("avx2"))) void NearBitsAvx2(const std::uint8_t* Words, int Count,
                                                  std::uint32_t Value, std::uint32_t Slack,
                                                  std::uint64_t* Out) {
  const __m256i V = _mm256_set1_epi32(int(Value)), S = _mm256_set1_epi32(int(Slack));
  const __m256i Low = _mm256_set1_epi32(0x00FFFFFF), Zero = _mm256_setzero_si256();
  const bool Exact = Slack == 0;
  int i = 0;
  for (; i + 64 <= Count; i += 64) {
    std::uint64_t Bits = 0;
    for (int j = 0; j < 64; j += 8) {
      const __m256i H = _mm256_and_si256(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Words + 4 * std::size_t(i + j))),
          Low);
      __m256i M;
      if (Exact) {
        M = _mm256_cmpeq_epi32(H, V);
      } else {
        const __m256i D = _mm256_or_si256(_mm256_subs_epu8(H, V), _mm256_subs_epu8(V, H));
        M = _mm256_cmpeq_epi32(_mm256_subs_epu8(D, S), Zero);
      }
      // Eight bits in memory order: nothing here is packed across the two 128-bit halves, so no
      // reordering is needed.
      Bits |= std::uint64_t(unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(M)))) << j;
    }
    Out[i / 64] = Bits;
  }
  NearBitsTail(Words, i, Count, Value, Slack, Out);
}

// Two words a step; a left shift by 64 gives 0, as the words past the stretch need.
int AndShiftedSse2(std::uint64_t* Pass, const std::uint64_t* Row, int Shift, std::uint64_t Flip,
                   int Count) {
  const __m128i R = _mm_cvtsi32_si128(Shift), L = _mm_cvtsi32_si128(64 - Shift);
  const __m128i F = _mm_set1_epi64x(std::int64_t(Flip)), Zero = _mm_setzero_si128();
  int Left = 0, b = 0;
  for (; b + 2 <= Count; b += 2) {
    const __m128i A = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Row + b));
    // Loaded one word further on, so each lane of B holds the word after the one in A. The last
    // step reads up to Row[Count] and no further.
    const __m128i B = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Row + b + 1));
    __m128i* P = reinterpret_cast<__m128i*>(Pass + b);
    const __m128i V =
        _mm_and_si128(_mm_loadu_si128(P),
                      _mm_xor_si128(_mm_or_si128(_mm_srl_epi64(A, R), _mm_sll_epi64(B, L)), F));
    _mm_storeu_si128(P, V);
    // A word is empty when both its halves compare equal to zero.
    const __m128i Z = _mm_cmpeq_epi32(V, Zero);
    // SSE2 has no 64-bit equality compare. The shuffle swaps the halves of each word, and the AND
    // leaves a word all ones only when both were zero.
    const int Empty =
        _mm_movemask_pd(_mm_castsi128_pd(_mm_and_si128(Z, _mm_shuffle_epi32(Z, 0xB1))));
    // Empty has one bit per empty word, so taking its bit count from 2 gives the words still
    // alive.
    Left += 2 - std::popcount(unsigned(Empty));
  }
  // An odd Count leaves one word, which the tail finishes from b on.
  return Left + AndShiftedTail(Pass, Row, Shift, Flip, b, Count);
}

__attribute__((target("avx2"))) int AndShiftedAvx2(std::uint64_t* Pass, const std::uint64_t* Row,
                                                   int Shift, std::uint64_t Flip, int Count) {
  const __m128i R = _mm_cvtsi32_si128(Shift), L = _mm_cvtsi32_si128(64 - Shift);
  const __m256i F = _mm256_set1_epi64x(std::int64_t(Flip)), Zero = _mm256_setzero_si256();
  int Left = 0, b = 0;
  for (; b + 4 <= Count; b += 4) {
    const __m256i A = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Row + b));
    const __m256i B = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Row + b + 1));
    __m256i* P = reinterpret_cast<__m256i*>(Pass + b);
    const __m256i V = _mm256_and_si256(
        _mm256_loadu_si256(P),
        _mm256_xor_si256(_mm256_or_si256(_mm256_srl_epi64(A, R), _mm256_sll_epi64(B, L)), F));
    _mm256_storeu_si256(P, V);
    // AVX2 compares 64-bit words directly, so the halves need no joining as in the SSE2 form.
    const int Empty = _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(V, Zero)));
    Left += 4 - std::popcount(unsigned(Empty));
  }
  return Left + AndShiftedTail(Pass, Row, Shift, Flip, b, Count);
}

bool HasAvx2() {
  // The init call makes the query valid even if it runs before the static constructors.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

} // namespace

void NearBits(const std::uint8_t* Words, int Count, std::uint32_t Value, std::uint32_t Slack,
              std::uint64_t* Out) {
  // A local static is set once, even with several threads calling; after that each call only goes
  // through the pointer.
  static const TNearBitsFn Classify = HasAvx2() ? NearBitsAvx2 : NearBitsSse2;
  Classify(Words, Count, Value, Slack, Out);
}

std::vector<TNearBitsFn> NearBitsForms() {
  std::vector<TNearBitsFn> Forms = {NearBitsScalar, NearBitsSse2};
  // Listed only where it can run, since calling it on a processor without AVX2 would stop the
  // program with an illegal instruction.
  if (HasAvx2()) Forms.push_back(NearBitsAvx2);
  return Forms;
}

int AndShifted(std::uint64_t* Pass, const std::uint64_t* Row, int Shift, std::uint64_t Flip,
               int Count) {
  // Chosen separately from the classifier but by the same test, so both use the same vector width.
  static const TAndShiftedFn And = HasAvx2() ? AndShiftedAvx2 : AndShiftedSse2;
  return And(Pass, Row, Shift, Flip, Count);
}

std::vector<TAndShiftedFn> AndShiftedForms() {
  std::vector<TAndShiftedFn> Forms = {AndShiftedScalar, AndShiftedSse2};
  if (HasAvx2()) Forms.push_back(AndShiftedAvx2);
  return Forms;
}

#else

// Other processors have the portable form alone, behind the same functions, so callers need no
// platform checks.
void NearBits(const std::uint8_t* Words, int Count, std::uint32_t Value, std::uint32_t Slack,
              std::uint64_t* Out) {
  NearBitsScalar(Words, Count, Value, Slack, Out);
}

std::vector<TNearBitsFn> NearBitsForms() {
  return {NearBitsScalar};
}

int AndShifted(std::uint64_t* Pass, const std::uint64_t* Row, int Shift, std::uint64_t Flip,
               int Count) {
  return AndShiftedScalar(Pass, Row, Shift, Flip, Count);
}

std::vector<TAndShiftedFn> AndShiftedForms() {
  return {AndShiftedScalar};
}

#endif

} // namespace funcs
