// The fast scan. It gives exactly the hits of the literal scan (matcher_reference.cpp), in the
// same order, but decodes each picture row once and filters origins in bulk: a few anchor pixels
// of the pattern are looked for with vector compares along the haystack rows, and only the
// origins where all of them match are compared with the whole pattern, row by row. The anchors
// are the pattern pixels that the rows being scanned match least often.
#include "matcher.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "colors.h"
#include "flat_image.h"
#include "row_scan.h"
#include "search_window.h"

#if defined(__x86_64__) || defined(__i386__)
#define BREVANT_X86 1
#include <emmintrin.h> // SSE2: every x86-64 processor has it
#endif

namespace funcs {

namespace {

// A horizontal stretch of opaque pattern pixels: only these take part in a comparison.
struct TRun {
  int Row, Start, Length;
};

struct TAnchor {
  int Row, Col;
  std::uint32_t Value;
};

constexpr std::size_t MaxCandidates = 16; // pattern pixels looked at as anchors
constexpr std::size_t MaxAnchors = 8;     // the first scanned in bulk, the rest checked one by one
// Haystack rows are decoded in blocks of up to this many, each block from the bottom up: memory
// forwards, which the processor's prefetching follows far better than the scan's own direction.
constexpr int RowBlock = 16;

std::vector<TRun> OpaqueRuns(const TFlatRows& Pat, int PW, int PH, bool Transparent,
                             std::uint32_t Trans) {
  std::vector<TRun> Runs;
  for (int r = 0; r < PH; ++r) {
    const std::uint32_t* P = Pat.Row(r);
    int c = 0;
    while (c < PW) {
      if (Transparent && P[c] == Trans) {
        ++c;
        continue;
      }
      const int Start = c;
      while (c < PW && !(Transparent && P[c] == Trans))
        ++c;
      Runs.push_back(TRun{r, Start, c - Start});
    }
  }
  return Runs;
}

// Row r's place in the order 0, 1/2, 1/4, 3/4, 1/8 ... of the pattern: its bits reversed.
inline unsigned SpreadKey(int r) {
  unsigned v = unsigned(r), k = 0;
  for (int b = 0; b < 16; ++b, v >>= 1)
    k = (k << 1) | (v & 1);
  return k;
}

// Pattern pixels that may serve as anchors: pixels of the colours rarest in the pattern first,
// then pixels spread over it.
std::vector<TAnchor> AnchorCandidates(const TFlatRows& Pat, const std::vector<TRun>& Runs) {
  std::vector<TAnchor> Opaque;
  for (const TRun& R : Runs)
    for (int c = R.Start; c < R.Start + R.Length; ++c)
      Opaque.push_back(TAnchor{R.Row, c, Pat.Row(R.Row)[c]});
  // Colours by how often the pattern holds them, the rarest first.
  std::vector<std::uint32_t> Colors;
  Colors.reserve(Opaque.size());
  for (const TAnchor& P : Opaque)
    Colors.push_back(P.Value);
  std::sort(Colors.begin(), Colors.end());
  std::vector<std::pair<std::size_t, std::uint32_t>> Tally; // count, colour
  for (std::size_t i = 0; i < Colors.size();) {
    std::size_t j = i;
    while (j < Colors.size() && Colors[j] == Colors[i])
      ++j;
    Tally.emplace_back(j - i, Colors[i]);
    i = j;
  }
  std::sort(Tally.begin(), Tally.end());
  if (Tally.size() > MaxCandidates / 2) Tally.resize(MaxCandidates / 2);

  std::vector<TAnchor> Cand;
  auto Add = [&](const TAnchor& P) {
    for (const TAnchor& Q : Cand)
      if (Q.Row == P.Row && Q.Col == P.Col) return;
    Cand.push_back(P);
  };
  // The first pixel of each rare colour, in row order.
  for (const auto& T : Tally)
    for (const TAnchor& P : Opaque)
      if (P.Value == T.second) {
        Add(P);
        break;
      }
  // Far from each other, pixels of one colour are the least likely to agree by chance.
  Add(Opaque.back());
  const std::size_t Spread = MaxCandidates - Cand.size();
  for (std::size_t k = 0; k < Spread; ++k)
    Add(Opaque[(Opaque.size() - 1) * k / std::max<std::size_t>(Spread, 1)]);
  return Cand;
}

// Orders candidates greedily so that each next one is the one that, together with those before
// it, the fewest origins of one origin row pass (every Step-th origin counted). The first ones
// become the vector-scanned anchors, the rest a quick check before the whole comparison. Which
// anchors are taken changes only the speed, never the hits.
std::vector<TAnchor> ChooseAnchors(const std::vector<TAnchor>& Cand, const TFlatRows& Hay, int l,
                                   int XFirst, int Count) {
  const int Step = std::max(1, Count / 256);
  std::uint16_t Match[256 + 1];
  int n = 0;
  for (int i = 0; i < Count && n <= 256; i += Step, ++n) {
    std::uint16_t Bits = 0;
    for (std::size_t k = 0; k < Cand.size(); ++k)
      if (Hay.Row(l + Cand[k].Row)[XFirst + i + Cand[k].Col] == Cand[k].Value)
        Bits = std::uint16_t(Bits | (1u << k));
    Match[n] = Bits;
  }
  auto Passing = [&](unsigned Mask) {
    int p = 0;
    for (int i = 0; i < n; ++i)
      p += (Match[i] & Mask) == Mask;
    return p;
  };
  std::vector<TAnchor> Order;
  unsigned Taken = 0;
  while (Order.size() < std::min(Cand.size(), MaxAnchors)) {
    std::size_t Best = 0;
    int BestCount = n + 1;
    for (std::size_t k = 0; k < Cand.size(); ++k) {
      if (Taken & (1u << k)) continue;
      const int p = Passing(Taken | (1u << k));
      if (p < BestCount) BestCount = p, Best = k;
    }
    Taken |= 1u << Best;
    Order.push_back(Cand[Best]);
  }
  return Order;
}

inline bool SameWords(const std::uint32_t* H, const std::uint32_t* P, int n) {
  int i = 0;
#ifdef BREVANT_X86
  for (; i + 4 <= n; i += 4) {
    const __m128i E = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(H + i)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + i)));
    if (_mm_movemask_epi8(E) != 0xFFFF) return false;
  }
#else
  for (; i + 2 <= n; i += 2) {
    std::uint64_t Hv, Pv;
    std::memcpy(&Hv, H + i, 8);
    std::memcpy(&Pv, P + i, 8);
    if (Hv != Pv) return false;
  }
#endif
  for (; i < n; ++i)
    if (H[i] != P[i]) return false;
  return true;
}

} // namespace

bool FindPattern(const TFastDIB& Image, const TFastDIB& Pattern, bool FirstOnly, bool Transparent,
                 TColorTriple TransColor, TRect SearchRect, TRects& Rects) {
  const TSearchWindow W = ComputeSearchWindow(Image, Pattern, SearchRect);
  if (W.YFirst > W.YLast || W.XFirst > W.XLast) return false;

  const bool HasPixels = W.PW > 0 && W.PH > 0;
  // The decoded pattern and rows take four bytes a pixel whatever the depth; a pattern as big as
  // the largest pictures would need gigabytes. Such a pattern leaves few origins to try, so the
  // literal scan, which needs no memory, takes it.
  constexpr std::uint64_t MaxDecodedWords = std::uint64_t(16) << 20; // 64 MiB
  if (HasPixels && std::uint64_t(W.PW) * std::uint64_t(W.PH) +
                           std::uint64_t(Image.Width()) * std::uint64_t(W.PH + RowBlock) >
                       MaxDecodedWords)
    return FindPatternReference(Image, Pattern, FirstOnly, Transparent, TransColor, SearchRect,
                                Rects);
  TFlatRows Pat(Pattern, HasPixels ? W.PH : 1);
  std::vector<TRun> Runs;
  if (HasPixels) {
    for (int r = 0; r < W.PH; ++r)
      Pat.Load(r);
    Runs = OpaqueRuns(Pat, W.PW, W.PH, Transparent, TripleToSlot(TransColor));
    // Compare rows far apart first: neighbouring rows tend to agree or disagree together (the
    // lines of a text, say), so spreading the first compares over the pattern rejects sooner.
    std::stable_sort(Runs.begin(), Runs.end(), [](const TRun& L, const TRun& R) {
      return SpreadKey(L.Row) < SpreadKey(R.Row);
    });
  }

  if (Runs.empty()) {
    // Nothing to compare: every origin of the window matches.
    for (int y = W.YFirst; y <= W.YLast; ++y)
      for (int x = W.XFirst; x <= W.XLast; ++x) {
        Rects.push_back(HitRecord(W, x, y));
        if (FirstOnly) return true;
      }
    return true;
  }

  const std::vector<TAnchor> Cand = AnchorCandidates(Pat, Runs);
  std::vector<TAnchor> Anchors(Cand.begin(), Cand.begin() + std::min(Cand.size(), MaxAnchors));

  TFlatRows Hay(Image, W.PH + RowBlock);
  const int Lowest = W.DH - W.YLast;       // the lowest row index the window needs
  int LoadedFrom = W.DH - W.YFirst + W.PH; // rows from here up are held
  const int Count = W.XLast - W.XFirst + 1;
  std::vector<int> Candidates(static_cast<std::size_t>(Count));
  bool Found = false;
  int RowsSinceChoice = 0;
  bool Choose = Cand.size() > 1;
  for (int y = W.YFirst; y <= W.YLast; ++y) {
    const int l = W.DH - y; // the pattern covers row indices l .. l + PH - 1
    if (l < LoadedFrom) {
      const int From = std::max(Lowest, l - RowBlock + 1);
      for (int r = From; r < LoadedFrom; ++r)
        Hay.Load(r);
      LoadedFrom = From;
    }
    if (Choose) {
      Anchors = ChooseAnchors(Cand, Hay, l, W.XFirst, Count);
      RowsSinceChoice = 0;
    }
    const int Scanned = int(std::min<std::size_t>(Anchors.size(), MaxScanAnchors));
    const std::uint32_t* Rows[MaxScanAnchors];
    std::uint32_t Values[MaxScanAnchors];
    for (int k = 0; k < Scanned; ++k) {
      Rows[k] = Hay.Row(l + Anchors[std::size_t(k)].Row) + Anchors[std::size_t(k)].Col + W.XFirst;
      Values[k] = Anchors[std::size_t(k)].Value;
    }
    const int n = ScanAnchors(Rows, Values, Scanned, Count, Candidates.data());
    // The quick checks of the other anchors first, then every opaque run of the pattern.
    auto Matches = [&](int x) {
      for (std::size_t e = MaxScanAnchors; e < Anchors.size(); ++e)
        if (Hay.Row(l + Anchors[e].Row)[x + Anchors[e].Col] != Anchors[e].Value) return false;
      for (const TRun& R : Runs)
        if (!SameWords(Hay.Row(l + R.Row) + x + R.Start, Pat.Row(R.Row) + R.Start, R.Length))
          return false;
      return true;
    };
    for (int k = 0; k < n; ++k) {
      const int x = W.XFirst + Candidates[std::size_t(k)];
      if (!Matches(x)) continue;
      Rects.push_back(HitRecord(W, x, y));
      Found = true;
      if (FirstOnly) return true;
    }
    // Where many origins pass the anchors, the picture has changed under them: look again, but
    // not on every row, since looking costs as much as a few rows of scanning.
    Choose = Cand.size() > 1 && ++RowsSinceChoice >= 16 && std::int64_t(n) * 32 > Count;
  }
  return Found;
}

} // namespace funcs
