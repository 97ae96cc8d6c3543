// The fast text scan. It gives exactly the hits of the reference (text_match_reference.cpp), in
// the same order, but decodes each picture row once and filters places in bulk: a few mask pixels
// are looked for with vector compares along the rows (covered ones near the ink, ring ones unlike
// it), and only the places where all of them pass are checked whole. The ring anchors are what
// keep a solid area of the ink colour from costing a full check at every place.
#include "text_match.h"

#include <algorithm>
#include <array>

#include "colors.h"
#include "flat_image.h"
#include "search_window.h"
#include "text_scan.h"

namespace funcs {

namespace {

// A stretch of full pixels on one mask row (top-down).
struct TRun {
  int Row, Start, Length;
};

struct TPartial {
  int Row, Col;
  std::array<std::uint8_t, 3> Cov; // R, G, B
};

struct TPos {
  int Row, Col;
};

struct TCandidate {
  int Row, Col;
  std::uint32_t Slack;
  bool Unlike;
};

constexpr std::size_t MaxCandidates = 16; // mask pixels looked at as anchors
constexpr std::size_t MaxAnchors = 8;     // the first scanned in bulk, the rest checked one by one
// Haystack rows are decoded in blocks of up to this many, each block from the bottom up, as the
// pattern scan does: memory forwards.
constexpr int RowBlock = 16;

// Row r's place in the order 0, 1/2, 1/4, 3/4, 1/8 ... of the mask: its bits reversed.
inline unsigned SpreadKey(int r) {
  unsigned v = unsigned(r), k = 0;
  for (int b = 0; b < 16; ++b, v >>= 1)
    k = (k << 1) | (v & 1);
  return k;
}

inline std::uint32_t SlackWord(int R, int G, int B) {
  return std::uint32_t(B) | std::uint32_t(G) << 8 | std::uint32_t(R) << 16;
}

// What the scan needs to know of the mask, worked out once.
struct TPlan {
  std::vector<TRun> Full;
  std::vector<TPartial> Partial;
  std::vector<TPos> Ring;
  std::vector<TCandidate> Candidates;
};

TPlan MakePlan(const TTextMask& M, int Tol) {
  const int W = M.Width, H = M.Height;
  auto Cov = [&](int r, int c, int Ch) {
    const std::size_t i = std::size_t(r) * std::size_t(W) + std::size_t(c);
    return M.Subpixel ? M.Coverage[3 * i + std::size_t(Ch)] : M.Coverage[i];
  };
  auto Covered = [&](int r, int c) { return Cov(r, c, 0) || Cov(r, c, 1) || Cov(r, c, 2); };
  auto Full = [&](int r, int c) {
    return Cov(r, c, 0) == 255 && Cov(r, c, 1) == 255 && Cov(r, c, 2) == 255;
  };
  TPlan P;
  for (int r = 0; r < H; ++r) {
    int c = 0;
    while (c < W) {
      if (!Full(r, c)) {
        if (Covered(r, c)) P.Partial.push_back({r, c, {Cov(r, c, 0), Cov(r, c, 1), Cov(r, c, 2)}});
        ++c;
        continue;
      }
      const int Start = c;
      while (c < W && Full(r, c))
        ++c;
      P.Full.push_back(TRun{r, Start, c - Start});
    }
    for (c = 0; c < W; ++c) {
      if (Covered(r, c)) continue;
      bool Borders = false;
      for (int rr = std::max(r - 1, 0); rr <= std::min(r + 1, H - 1) && !Borders; ++rr)
        for (int cc = std::max(c - 1, 0); cc <= std::min(c + 1, W - 1) && !Borders; ++cc)
          Borders = Covered(rr, cc);
      if (Borders) P.Ring.push_back(TPos{r, c});
    }
  }
  // Full rows far apart first: neighbouring rows tend to agree or disagree together.
  std::stable_sort(P.Full.begin(), P.Full.end(), [](const TRun& L, const TRun& R) {
    return SpreadKey(L.Row) < SpreadKey(R.Row);
  });

  // Anchor candidates: covered pixels with the least slack, then ring pixels, each spread over
  // the mask. A covered pixel of coverage Cov lies within 255 - Cov of the ink whatever the
  // background, so that plus the tolerance is a filter that can never drop a hit.
  std::vector<TCandidate> Inked;
  for (const TRun& R : P.Full)
    for (int c = R.Start; c < R.Start + R.Length; ++c)
      Inked.push_back({R.Row, c, SlackWord(Tol, Tol, Tol), false});
  auto Loose = [](const TCandidate& C) {
    return std::max({C.Slack & 0xFF, (C.Slack >> 8) & 0xFF, C.Slack >> 16});
  };
  if (Inked.size() < MaxCandidates / 2) {
    std::vector<TCandidate> Part;
    for (const TPartial& Q : P.Partial)
      Part.push_back(
          {Q.Row, Q.Col,
           SlackWord(std::min(255, Tol + 255 - Q.Cov[0]), std::min(255, Tol + 255 - Q.Cov[1]),
                     std::min(255, Tol + 255 - Q.Cov[2])),
           false});
    std::stable_sort(Part.begin(), Part.end(),
                     [&](const auto& A, const auto& B) { return Loose(A) < Loose(B); });
    for (const TCandidate& C : Part)
      if (Inked.size() < MaxCandidates / 2 && Loose(C) < 255) Inked.push_back(C);
  } else {
    std::sort(Inked.begin(), Inked.end(), [](const auto& A, const auto& B) {
      return A.Row != B.Row ? A.Row < B.Row : A.Col < B.Col;
    });
  }
  auto Spread = [&](const std::vector<TCandidate>& From, std::size_t Count) {
    if (From.empty()) return;
    Count = std::min(Count, From.size());
    for (std::size_t k = 0; k < Count; ++k)
      P.Candidates.push_back(From[(From.size() - 1) * k / std::max<std::size_t>(Count - 1, 1)]);
  };
  Spread(Inked, MaxCandidates / 2);
  std::vector<TCandidate> Ring;
  for (const TPos& Q : P.Ring)
    Ring.push_back({Q.Row, Q.Col, SlackWord(Tol, Tol, Tol), true});
  Spread(Ring, MaxCandidates - P.Candidates.size());
  return P;
}

// Haystack rows as the scan sees them: the row of mask row r at the place whose cell's bottom
// row has index l.
struct THayView {
  const TFlatRows& Rows;
  int Top; // PH - 1
  const std::uint32_t* Row(int l, int r) const { return Rows.Row(l + Top - r); }
};

// Orders candidates greedily so that each next one is the one that, together with those before
// it, the fewest places of one row pass (every Step-th place counted), as the pattern scan does.
std::vector<TCandidate> ChooseAnchors(const std::vector<TCandidate>& Cand, const THayView& Hay,
                                      int l, int XFirst, int Count, std::uint32_t Ink) {
  const int Step = std::max(1, Count / 256);
  std::uint16_t Match[256 + 1];
  int n = 0;
  for (int i = 0; i < Count && n <= 256; i += Step, ++n) {
    std::uint16_t Bits = 0;
    for (std::size_t k = 0; k < Cand.size(); ++k) {
      const TCandidate& C = Cand[k];
      if (NearWord(Hay.Row(l, C.Row)[XFirst + i + C.Col], Ink, C.Slack) != C.Unlike)
        Bits = std::uint16_t(Bits | (1u << k));
    }
    Match[n] = Bits;
  }
  auto Passing = [&](unsigned Mask) {
    int p = 0;
    for (int i = 0; i < n; ++i)
      p += (Match[i] & Mask) == Mask;
    return p;
  };
  std::vector<TCandidate> Order;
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

inline std::uint8_t Byte(std::uint32_t W, int Shift) {
  return std::uint8_t(W >> Shift);
}

} // namespace

bool FindTextMask(const TFastDIB& Haystack, const TTextMask& Mask, const TTextMatchOptions& Options,
                  TRect SearchRect, TRects& Rects) {
  if (Mask.Width <= 0 || Mask.Height <= 0) return false;
  if (Mask.Coverage.size() !=
      std::uint64_t(Mask.Width) * std::uint64_t(Mask.Height) * (Mask.Subpixel ? 3u : 1u))
    return false;
  const TSearchWindow W = ComputeSearchWindow(Haystack, Mask.Width, Mask.Height, SearchRect);
  if (W.YFirst > W.YLast || W.XFirst > W.XLast) return false;
  // The decoded rows take four bytes a pixel and the plan of the mask a few words a pixel; a mask
  // as large as the largest pictures would need gigabytes of them. Such a mask leaves few places
  // to try: the reference, which needs next to nothing, takes it.
  constexpr std::uint64_t MaxWords = std::uint64_t(16) << 20; // 64 MiB
  if (std::uint64_t(Haystack.Width()) * std::uint64_t(W.PH + RowBlock) +
          4 * std::uint64_t(W.PW) * std::uint64_t(W.PH) >
      MaxWords)
    return FindTextMaskReference(Haystack, Mask, Options, SearchRect, Rects);

  const int Tol = std::clamp(Options.Tolerance, 0, 255);
  const TPlan Plan = MakePlan(Mask, Tol);
  // Nothing covered, or nothing around the strokes: a place where the text shows cannot be told.
  if ((Plan.Full.empty() && Plan.Partial.empty()) || Plan.Ring.empty()) return false;
  const std::size_t Limit = Options.FirstOnly     ? 1
                            : Options.MaxHits > 0 ? std::size_t(Options.MaxHits)
                                                  : 0;
  const std::uint32_t Ink = TripleToSlot(Options.Ink);
  const std::uint32_t TolSlack = SlackWord(Tol, Tol, Tol);
  const std::array<int, 3> InkCh{Options.Ink.R, Options.Ink.G, Options.Ink.B};

  TFlatRows Rows(Haystack, W.PH + RowBlock);
  const THayView Hay{Rows, W.PH - 1};
  std::vector<TCandidate> Anchors(Plan.Candidates.begin(),
                                  Plan.Candidates.begin() +
                                      std::ptrdiff_t(std::min(Plan.Candidates.size(), MaxAnchors)));
  const int Lowest = W.DH - W.YLast;       // the lowest row index the window needs
  int LoadedFrom = W.DH - W.YFirst + W.PH; // rows from here up are held
  const int Count = W.XLast - W.XFirst + 1;
  std::vector<int> Places(static_cast<std::size_t>(Count));
  std::vector<std::uint32_t> RingWords(Plan.Ring.size());
  std::vector<std::uint8_t> Channel(Plan.Ring.size());
  std::size_t Hits = 0;
  int RowsSinceChoice = 0;
  bool Choose = Plan.Candidates.size() > 1;

  // The whole check of one place, cheapest parts first: full pixels, ring, then the partly
  // covered pixels against the background the ring gives.
  auto Matches = [&](int l, int x) {
    for (std::size_t e = MaxNearAnchors; e < Anchors.size(); ++e) {
      const TCandidate& C = Anchors[e];
      if (NearWord(Hay.Row(l, C.Row)[x + C.Col], Ink, C.Slack) == C.Unlike) return false;
    }
    for (const TRun& R : Plan.Full)
      if (!AllNear(Hay.Row(l, R.Row) + x + R.Start, R.Length, Ink, TolSlack)) return false;
    for (std::size_t k = 0; k < Plan.Ring.size(); ++k) {
      const std::uint32_t V = Hay.Row(l, Plan.Ring[k].Row)[x + Plan.Ring[k].Col];
      if (NearWord(V, Ink, TolSlack)) return false;
      RingWords[k] = V;
    }
    if (Plan.Partial.empty()) return true;
    std::array<int, 3> Bg{};
    const std::size_t Mid = (RingWords.size() - 1) / 2;
    for (int Ch = 0; Ch < 3; ++Ch) {
      const int Shift = 16 - 8 * Ch;
      for (std::size_t k = 0; k < RingWords.size(); ++k)
        Channel[k] = Byte(RingWords[k], Shift);
      std::nth_element(Channel.begin(), Channel.begin() + std::ptrdiff_t(Mid), Channel.end());
      Bg[std::size_t(Ch)] = Channel[Mid];
    }
    for (const TPartial& Q : Plan.Partial) {
      const std::uint32_t V = Hay.Row(l, Q.Row)[x + Q.Col];
      for (int Ch = 0; Ch < 3; ++Ch) {
        const int Expected =
            BlendChannel(std::uint8_t(Bg[std::size_t(Ch)]), std::uint8_t(InkCh[std::size_t(Ch)]),
                         Q.Cov[std::size_t(Ch)]);
        const int Got = Byte(V, 16 - 8 * Ch);
        if (Got - Expected > Tol || Expected - Got > Tol) return false;
      }
    }
    return true;
  };

  for (int y = W.YFirst; y <= W.YLast; ++y) {
    const int l = W.DH - y; // the cell covers row indices l .. l + PH - 1
    if (l < LoadedFrom) {
      const int From = std::max(Lowest, l - RowBlock + 1);
      for (int r = From; r < LoadedFrom; ++r)
        Rows.Load(r);
      LoadedFrom = From;
    }
    if (Choose) {
      Anchors = ChooseAnchors(Plan.Candidates, Hay, l, W.XFirst, Count, Ink);
      RowsSinceChoice = 0;
    }
    const int Scanned = int(std::min<std::size_t>(Anchors.size(), MaxNearAnchors));
    TNearAnchor Scan[MaxNearAnchors];
    for (int k = 0; k < Scanned; ++k) {
      const TCandidate& C = Anchors[std::size_t(k)];
      Scan[k] = TNearAnchor{Hay.Row(l, C.Row) + C.Col + W.XFirst, Ink, C.Slack, C.Unlike};
    }
    const int n = ScanNearAnchors(Scan, Scanned, Count, Places.data());
    for (int k = 0; k < n; ++k) {
      const int x = W.XFirst + Places[std::size_t(k)];
      if (!Matches(l, x)) continue;
      Rects.push_back(HitRecord(W, x, y));
      if (++Hits == Limit) return true;
    }
    // Where many places pass the anchors, the picture has changed under them: look again, but
    // not on every row.
    Choose = Plan.Candidates.size() > 1 && ++RowsSinceChoice >= 16 && std::int64_t(n) * 32 > Count;
  }
  return Hits > 0;
}

TTextMask MaskFromPattern(const TFastDIB& Pattern, TColorTriple Background) {
  TTextMask M;
  M.Width = Pattern.Width();
  M.Height = Pattern.Height();
  M.Coverage.resize(std::size_t(M.Width) * std::size_t(M.Height));
  for (int t = 0; t < M.Height; ++t)
    for (int c = 0; c < M.Width; ++c)
      M.Coverage[std::size_t(t) * std::size_t(M.Width) + std::size_t(c)] =
          SameColor(Pattern.PixelAt(M.Height - 1 - t, c), Background) ? 0 : 255;
  return M;
}

} // namespace funcs
