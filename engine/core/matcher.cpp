// The fast scan. It gives exactly the hits of the literal scan (matcher_reference.cpp), in the
// same order, but decodes each picture row once and filters origins in bulk: two anchor pixels
// of the pattern are looked for with vector compares along each haystack row, and only the
// origins where both match are verified against the whole pattern.
#include "matcher.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "colors.h"
#include "flat_image.h"
#include "row_scan.h"
#include "search_window.h"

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

// A small deterministic generator for the sample origins.
struct TLcg {
  std::uint64_t State = 0x9E3779B97F4A7C15ull;
  std::uint32_t Next(std::uint32_t Bound) {
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    return std::uint32_t((State >> 33) % Bound);
  }
};

// Picks the two anchors that the fewest origins pass, as far as a sample of the window's origins
// tells. Which anchors are chosen changes only the speed, never the hits.
void ChooseAnchors(const TFastDIB& Image, const TFlatRows& Pat, const std::vector<TRun>& Runs,
                   const TSearchWindow& W, TAnchor& A, TAnchor& B) {
  // Candidates: opaque pixels of colours rare in the pattern, and pixels spread over it.
  std::vector<TAnchor> Opaque;
  for (const TRun& R : Runs)
    for (int c = R.Start; c < R.Start + R.Length; ++c)
      Opaque.push_back(TAnchor{R.Row, c, Pat.Row(R.Row)[c]});
  std::vector<std::uint32_t> Colors;
  Colors.reserve(Opaque.size());
  for (const TAnchor& P : Opaque)
    Colors.push_back(P.Value);
  std::sort(Colors.begin(), Colors.end());
  auto CountInPattern = [&](std::uint32_t V) {
    const auto Range = std::equal_range(Colors.begin(), Colors.end(), V);
    return Range.second - Range.first;
  };
  std::vector<TAnchor> ByRarity = Opaque;
  std::stable_sort(ByRarity.begin(), ByRarity.end(), [&](const TAnchor& L, const TAnchor& R) {
    return CountInPattern(L.Value) < CountInPattern(R.Value);
  });

  constexpr std::size_t MaxCandidates = 16;
  std::vector<TAnchor> Cand;
  auto Add = [&](const TAnchor& P) {
    for (const TAnchor& Q : Cand)
      if (Q.Row == P.Row && Q.Col == P.Col) return;
    Cand.push_back(P);
  };
  for (std::size_t i = 0; i < ByRarity.size() && Cand.size() < MaxCandidates / 2; ++i) {
    bool NewColor = true;
    for (const TAnchor& Q : Cand)
      NewColor = NewColor && Q.Value != ByRarity[i].Value;
    if (NewColor) Add(ByRarity[i]);
  }
  const std::size_t Spread = MaxCandidates - Cand.size();
  for (std::size_t k = 0; k < Spread; ++k)
    Add(Opaque[(Opaque.size() - 1) * k / std::max<std::size_t>(Spread - 1, 1)]);

  // Which candidates match at each sample origin. A small window is cheaper to scan than to
  // sample: there the rarest colours of the pattern are taken as they are.
  const std::uint32_t Cols = std::uint32_t(W.XLast - W.XFirst + 1);
  const std::uint32_t Rows = std::uint32_t(W.YLast - W.YFirst + 1);
  const int Samples = int(std::min<std::uint64_t>(1024, std::uint64_t(Cols) * Rows / 8));
  if (Samples < 16) {
    A = Cand[0];
    B = Cand.size() > 1 ? Cand[1] : Cand[0];
    return;
  }
  std::vector<std::uint16_t> Match(std::size_t(Samples), 0); // bit k: candidate k matches
  TLcg Rand;
  for (int s = 0; s < Samples; ++s) {
    const int x = W.XFirst + int(Rand.Next(Cols));
    const int l = W.DH - (W.YFirst + int(Rand.Next(Rows)));
    std::uint16_t Bits = 0;
    for (std::size_t k = 0; k < Cand.size(); ++k)
      if (TripleToSlot(Image.PixelAt(l + Cand[k].Row, x + Cand[k].Col)) == Cand[k].Value)
        Bits = std::uint16_t(Bits | (1u << k));
    Match[std::size_t(s)] = Bits;
  }
  auto Passing = [&](unsigned Mask) {
    int n = 0;
    for (std::uint16_t Bits : Match)
      n += (Bits & Mask) == Mask;
    return n;
  };
  std::size_t Best = 0;
  int BestCount = Samples + 1;
  for (std::size_t k = 0; k < Cand.size(); ++k) {
    const int n = Passing(1u << k);
    if (n < BestCount) BestCount = n, Best = k;
  }
  A = B = Cand[Best];
  BestCount = Samples + 1;
  for (std::size_t k = 0; k < Cand.size(); ++k) {
    if (k == Best) continue;
    const int n = Passing((1u << k) | (1u << Best));
    if (n < BestCount) BestCount = n, B = Cand[k];
  }
}

inline bool SameWords(const std::uint32_t* H, const std::uint32_t* P, int n) {
  if (n >= 8) return std::memcmp(H, P, std::size_t(n) * 4) == 0;
  for (int i = 0; i < n; ++i)
    if (H[i] != P[i]) return false;
  return true;
}

} // namespace

bool FindPattern(const TFastDIB& Image, const TFastDIB& Pattern, bool FirstOnly, bool Transparent,
                 TColorTriple TransColor, TRect SearchRect, TRects& Rects) {
  const TSearchWindow W = ComputeSearchWindow(Image, Pattern, SearchRect);
  if (W.YFirst > W.YLast || W.XFirst > W.XLast) return false;

  const bool HasPixels = W.PW > 0 && W.PH > 0;
  TFlatRows Pat(Pattern, HasPixels ? W.PH : 1);
  std::vector<TRun> Runs;
  if (HasPixels) {
    for (int r = 0; r < W.PH; ++r)
      Pat.Ensure(r);
    Runs = OpaqueRuns(Pat, W.PW, W.PH, Transparent, TripleToSlot(TransColor));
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

  TAnchor A, B;
  ChooseAnchors(Image, Pat, Runs, W, A, B);

  TFlatRows Hay(Image, W.PH);
  const int Count = W.XLast - W.XFirst + 1;
  std::vector<int> Candidates(static_cast<std::size_t>(Count));
  bool Found = false;
  for (int y = W.YFirst; y <= W.YLast; ++y) {
    const int l = W.DH - y; // the pattern covers row indices l .. l + PH - 1
    for (int r = W.PH - 1; r >= 0; --r)
      Hay.Ensure(l + r);
    const int n =
        ScanAnchors(Hay.Row(l + A.Row) + A.Col + W.XFirst, A.Value,
                    Hay.Row(l + B.Row) + B.Col + W.XFirst, B.Value, Count, Candidates.data());
    for (int k = 0; k < n; ++k) {
      const int x = W.XFirst + Candidates[std::size_t(k)];
      bool Match = true;
      for (const TRun& R : Runs) {
        if (!SameWords(Hay.Row(l + R.Row) + x + R.Start, Pat.Row(R.Row) + R.Start, R.Length)) {
          Match = false;
          break;
        }
      }
      if (!Match) continue;
      Rects.push_back(HitRecord(W, x, y));
      Found = true;
      if (FirstOnly) return true;
    }
  }
  return Found;
}

} // namespace funcs
