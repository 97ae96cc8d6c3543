// The fast scan. It gives exactly the hits of the literal scan (matcher_reference.cpp), in the
// same order, but filters origins in bulk: a few anchor pixels of the pattern are looked for with
// vector compares along the haystack rows, and only the origins where all of them match are
// compared with the whole pattern, run by run. The anchors are the pattern pixels that the rows
// being scanned match least often.
//
// 24-bit and plain 32-bit pictures are compared where their pixels lie; other depths are decoded
// row by row, only the columns the window needs. What is learnt of a pattern (its opaque runs,
// its anchor candidates) is kept for the next search of the same pattern: the tools search one
// pattern again and again.
#include "matcher.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "colors.h"
#include "row_scan.h"
#include "search_window.h"

#if defined(__x86_64__) || defined(__i386__)
#define BREVANT_X86 1
#include <emmintrin.h> // SSE2: every x86-64 processor has it
#endif

namespace funcs {

namespace {

constexpr std::uint32_t ColorBits = 0x00FFFFFF;

// A horizontal stretch of opaque pattern pixels: only these take part in a comparison. Offset:
// where its pixels start in the analysis' copies.
struct TRun {
  int Row, Start, Length;
  std::size_t Offset;
};

struct TAnchor {
  int Row, Col;
  std::uint32_t Value;
};

constexpr std::size_t MaxCandidates = 16; // pattern pixels looked at as anchors
constexpr std::size_t MaxAnchors =
    8; // scanned in bulk; any beyond MaxScanAnchors checked one by one
// The colour tally that picks the candidates looks at no more pattern pixels than this.
constexpr int SampleRows = 64, SamplesPerRow = 64;
// Origin rows scanned as one block.
constexpr int RowBlock = 16;
// Rows held beyond the pattern's height, so that a decoded row serves every origin that needs it.
constexpr int RowSlack = RowBlock;

inline std::uint32_t Load24(const std::uint8_t* P) {
  return std::uint32_t(P[0]) | (std::uint32_t(P[1]) << 8) | (std::uint32_t(P[2]) << 16);
}

inline std::uint32_t Load32(const std::uint8_t* P) {
  std::uint32_t W;
  std::memcpy(&W, P, 4);
  return W;
}

// Row r's place in the order 0, 1/2, 1/4, 3/4, 1/8 ... of the pattern: its bits reversed.
inline unsigned SpreadKey(int r) {
  unsigned v = unsigned(r), k = 0;
  for (int b = 0; b < 16; ++b, v >>= 1)
    k = (k << 1) | (v & 1);
  return k;
}

// What the scan needs to know of a pattern, whatever the haystack.
struct TAnalysis {
  int PW = 0, PH = 0;
  bool Transparent = false;
  std::uint32_t Trans = 0;
  bool AnyOpaque = false;
  // Runs in the order they are compared (rows far apart first), with their pixels copied as words
  // and as B, G, R bytes; not made for patterns over TScanLimits::MaxRunPixels.
  bool RunsCopied = false;
  std::vector<TRun> Runs;
  std::vector<std::uint32_t> Words;
  std::vector<std::uint8_t> Bytes24;
  std::vector<int> RowOrder; // every row, in the runs' order: the comparison without copies
  std::vector<TAnchor> Cand;

  bool Opaque(std::uint32_t V) const { return !(Transparent && V == Trans); }
};

// Pattern pixels that may serve as anchors, from a bounded sample of the opaque pixels: pixels of
// the colours rarest in the sample first, then pixels spread over it.
std::vector<TAnchor> AnchorCandidates(const std::vector<TAnchor>& Sample) {
  std::vector<std::uint32_t> Colors;
  Colors.reserve(Sample.size());
  for (const TAnchor& P : Sample)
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
    for (const TAnchor& P : Sample)
      if (P.Value == T.second) {
        Add(P);
        break;
      }
  // Far from each other, pixels of one colour are the least likely to agree by chance.
  Add(Sample.back());
  const std::size_t Spread = MaxCandidates - Cand.size();
  for (std::size_t k = 0; k < Spread; ++k)
    Add(Sample[(Sample.size() - 1) * k / std::max<std::size_t>(Spread, 1)]);
  return Cand;
}

std::shared_ptr<const TAnalysis> Analyze(const TFastDIB& Pattern, bool Transparent,
                                         std::uint32_t Trans, const TScanLimits& Limits) {
  auto A = std::make_shared<TAnalysis>();
  A->PW = Pattern.Width();
  A->PH = Pattern.Height();
  A->Transparent = Transparent;
  A->Trans = Trans;
  if (A->PW <= 0 || A->PH <= 0) return A;
  const int PW = A->PW, PH = A->PH;
  std::vector<std::uint32_t> Row(static_cast<std::size_t>(PW));

  // The runs, copied while they stay within the bound.
  A->RunsCopied = true;
  for (int r = 0; r < PH && A->RunsCopied; ++r) {
    Pattern.DecodeRow(r, Row.data());
    int c = 0;
    while (c < PW) {
      if (!A->Opaque(Row[std::size_t(c)])) {
        ++c;
        continue;
      }
      const int Start = c;
      while (c < PW && A->Opaque(Row[std::size_t(c)]))
        ++c;
      A->AnyOpaque = true;
      if (A->Words.size() + std::size_t(c - Start) > Limits.MaxRunPixels) {
        A->RunsCopied = false;
        break;
      }
      A->Runs.push_back(TRun{r, Start, c - Start, A->Words.size()});
      A->Words.insert(A->Words.end(), Row.begin() + Start, Row.begin() + c);
    }
  }
  if (!A->RunsCopied) {
    A->Runs.clear();
    A->Words.clear();
    A->Words.shrink_to_fit();
    A->Runs.shrink_to_fit();
  }
  if (!A->AnyOpaque) return A;
  // Compare rows far apart first: neighbouring rows tend to agree or disagree together (the
  // lines of a text, say), so spreading the first compares over the pattern rejects sooner.
  if (A->RunsCopied) {
    std::stable_sort(A->Runs.begin(), A->Runs.end(), [](const TRun& L, const TRun& R) {
      return SpreadKey(L.Row) < SpreadKey(R.Row);
    });
    A->Bytes24.resize(3 * A->Words.size());
    for (std::size_t i = 0; i < A->Words.size(); ++i) {
      A->Bytes24[3 * i] = std::uint8_t(A->Words[i]);
      A->Bytes24[3 * i + 1] = std::uint8_t(A->Words[i] >> 8);
      A->Bytes24[3 * i + 2] = std::uint8_t(A->Words[i] >> 16);
    }
  } else {
    for (int r = 0; r < PH; ++r)
      A->RowOrder.push_back(r);
    std::stable_sort(A->RowOrder.begin(), A->RowOrder.end(),
                     [](int L, int R) { return SpreadKey(L) < SpreadKey(R); });
  }

  // A sample of the opaque pixels: a few rows spread over the pattern, a few pixels spread over
  // each row's opaque ones.
  std::vector<TAnchor> Sample;
  std::vector<int> Cols;
  const int Rows = std::min(PH, SampleRows);
  for (int k = 0; k < Rows; ++k) {
    const int r = Rows == 1 ? 0 : int(std::int64_t(PH - 1) * k / (Rows - 1));
    Pattern.DecodeRow(r, Row.data());
    Cols.clear();
    for (int c = 0; c < PW; ++c)
      if (A->Opaque(Row[std::size_t(c)])) Cols.push_back(c);
    const std::size_t Take = std::min<std::size_t>(Cols.size(), SamplesPerRow);
    for (std::size_t j = 0; j < Take; ++j) {
      const int c = Cols[Take == 1 ? 0 : (Cols.size() - 1) * j / (Take - 1)];
      Sample.push_back(TAnchor{r, c, Row[std::size_t(c)]});
    }
  }
  // A pattern whose ink misses every sampled row: its first opaque pixels then.
  if (Sample.empty() && A->RunsCopied) {
    for (std::size_t i = 0; i < A->Runs.size() && Sample.size() < MaxCandidates; ++i) {
      const TRun& R = A->Runs[i];
      Sample.push_back(TAnchor{R.Row, R.Start, A->Words[R.Offset]});
    }
  }
  for (int r = 0; r < PH && Sample.empty(); ++r) {
    Pattern.DecodeRow(r, Row.data());
    for (int c = 0; c < PW && Sample.size() < MaxCandidates; ++c)
      if (A->Opaque(Row[std::size_t(c)])) Sample.push_back(TAnchor{r, c, Row[std::size_t(c)]});
  }
  // Rows far apart first here too: the candidates spread over the sample then spread over the
  // pattern's height at once.
  std::stable_sort(Sample.begin(), Sample.end(), [](const TAnchor& L, const TAnchor& R) {
    return SpreadKey(L.Row) < SpreadKey(R.Row);
  });
  A->Cand = AnchorCandidates(Sample);
  return A;
}

// Analyses of the patterns searched last, each with what it was made from.
class TAnalysisCache {
public:
  std::shared_ptr<const TAnalysis> Find(const TFastDIB& Pattern, bool Transparent,
                                        std::uint32_t Trans, std::uint64_t MaxRunPixels) {
    std::lock_guard<std::mutex> Lock(FMutex);
    for (auto It = FEntries.begin(); It != FEntries.end(); ++It)
      if (It->Same(Pattern, Transparent, Trans, MaxRunPixels)) {
        FEntries.splice(FEntries.begin(), FEntries, It);
        return FEntries.front().Analysis;
      }
    return nullptr;
  }
  void Keep(const TFastDIB& Pattern, std::uint64_t MaxRunPixels,
            std::shared_ptr<const TAnalysis> A) {
    // Large patterns are not worth holding twice, and are rarely searched again.
    if (Pattern.Pixels().size() > MaxKeptBytes) return;
    TEntry E;
    E.Width = Pattern.Width();
    E.Height = Pattern.Height();
    E.Bits = Pattern.BitsPerPixel();
    E.HasMasks = Pattern.HasMasks();
    E.TopDown = Pattern.RowsTopDown();
    E.Masks = {Pattern.RedMask(), Pattern.GreenMask(), Pattern.BlueMask()};
    E.Table = Pattern.ColorTable();
    E.Pixels.assign(Pattern.Pixels().begin(), Pattern.Pixels().end());
    E.Transparent = A->Transparent;
    E.Trans = A->Trans;
    E.MaxRunPixels = MaxRunPixels;
    E.Analysis = std::move(A);
    std::lock_guard<std::mutex> Lock(FMutex);
    FEntries.push_front(std::move(E));
    if (FEntries.size() > MaxEntries) FEntries.pop_back();
  }

private:
  static constexpr std::size_t MaxEntries = 4;
  static constexpr std::size_t MaxKeptBytes = std::size_t(4) << 20;
  struct TEntry {
    int Width = 0, Height = 0, Bits = 0;
    bool HasMasks = false, TopDown = false;
    std::array<std::uint32_t, 3> Masks{};
    std::array<std::uint8_t, 1024> Table{};
    std::vector<std::uint8_t> Pixels;
    bool Transparent = false;
    std::uint32_t Trans = 0;
    std::uint64_t MaxRunPixels = 0;
    std::shared_ptr<const TAnalysis> Analysis;

    bool Same(const TFastDIB& P, bool T, std::uint32_t C, std::uint64_t Max) const {
      if (P.Width() != Width || P.Height() != Height || P.BitsPerPixel() != Bits ||
          P.HasMasks() != HasMasks || P.RowsTopDown() != TopDown || P.RedMask() != Masks[0] ||
          P.GreenMask() != Masks[1] || P.BlueMask() != Masks[2] || T != Transparent ||
          (T && C != Trans) || Max != MaxRunPixels || P.Pixels().size() != Pixels.size())
        return false;
      if (Bits <= 8 && std::memcmp(P.ColorTable().data(), Table.data(), 4u << Bits) != 0)
        return false;
      return Pixels.empty() || std::memcmp(P.Pixels().data(), Pixels.data(), Pixels.size()) == 0;
    }
  };
  std::mutex FMutex;
  std::list<TEntry> FEntries; // the most recent first
};

TAnalysisCache& Kept() {
  static TAnalysisCache Cache;
  return Cache;
}

// The haystack's pixels as the scan reads them: 24-bit and plain 32-bit pictures where they lie,
// other depths decoded into a cache of rows (the window's columns only). Stride: bytes from one
// pixel to the next, 3 or 4; the top byte of a 4-byte pixel takes no part.
class THayRows {
public:
  THayRows(const TFastDIB& Image, int ColFirst, int ColCount, int RowsWanted,
           const TScanLimits& Limits)
      : FImage(Image), FColFirst(ColFirst), FColCount(ColCount) {
    if (Image.BitsPerPixel() == 24) {
      FStride = 3;
    } else if (Image.PlainWords()) {
      FStride = 4;
    } else {
      FStride = 4;
      FDecoded = true;
      const std::uint64_t Fit = Limits.MaxDecodedWords / std::uint64_t(std::max(ColCount, 1));
      FSlots = int(std::clamp<std::uint64_t>(Fit, 1, std::uint64_t(std::max(RowsWanted, 1))));
      FSmall = FSlots < RowsWanted;
      FData = std::make_unique_for_overwrite<std::uint32_t[]>(std::size_t(FSlots) *
                                                              std::size_t(ColCount));
      FTags.assign(std::size_t(FSlots), -1);
      if (FSmall)
        FPinned = std::make_unique_for_overwrite<std::uint32_t[]>(std::size_t(MaxScanAnchors) *
                                                                  std::size_t(ColCount));
    }
  }
  int Stride() const { return FStride; }

  // Pixel Col of row index Row; valid until the next call.
  const std::uint8_t* At(int Row, int Col) {
    if (!FDecoded) return FImage.RowPtr(Row) + std::size_t(FStride) * std::size_t(Col);
    return reinterpret_cast<const std::uint8_t*>(Slot(Row) + (Col - FColFirst));
  }
  // The same for anchor k of the bulk scan: valid until the next row is scanned, whatever is
  // fetched meanwhile.
  const std::uint8_t* ScanAt(int k, int Row, int Col) {
    if (!FSmall) return At(Row, Col);
    std::uint32_t* Out = FPinned.get() + std::size_t(k) * std::size_t(FColCount);
    FImage.DecodeRow(Row, Out, FColFirst, FColCount);
    return reinterpret_cast<const std::uint8_t*>(Out + (Col - FColFirst));
  }
  // One pixel as 0x00RRGGBB.
  std::uint32_t Pixel(int Row, int Col) {
    if (!FDecoded) {
      const std::uint8_t* P = At(Row, Col);
      return FStride == 3 ? Load24(P) : Load32(P) & ColorBits;
    }
    if (FSmall && FTags[std::size_t(Row % FSlots)] != Row)
      return TripleToSlot(FImage.PixelAt(Row, Col)); // one pixel is no reason to decode a row
    return Slot(Row)[Col - FColFirst];
  }

private:
  const std::uint32_t* Slot(int Row) {
    const std::size_t S = std::size_t(Row % FSlots);
    std::uint32_t* Out = FData.get() + S * std::size_t(FColCount);
    if (FTags[S] != Row) {
      FImage.DecodeRow(Row, Out, FColFirst, FColCount);
      FTags[S] = Row;
    }
    return Out;
  }

  const TFastDIB& FImage;
  int FColFirst, FColCount;
  int FStride = 3;
  bool FDecoded = false;
  bool FSmall = false; // fewer slots than rows wanted: rows may push each other out
  int FSlots = 0;
  std::unique_ptr<std::uint32_t[]> FData;
  std::vector<int> FTags; // the row each slot holds, -1 for none
  std::unique_ptr<std::uint32_t[]> FPinned;
};

// Orders candidates greedily so that each next one is the one that, together with those before
// it, the fewest origins of one origin row pass (every Step-th origin counted). The first ones
// become the vector-scanned anchors, the rest a quick check before the whole comparison. Which
// anchors are taken changes only the speed, never the hits.
std::vector<TAnchor> ChooseAnchors(const std::vector<TAnchor>& Cand, THayRows& Hay, int l,
                                   int XFirst, int Count) {
  const int Step = std::max(1, Count / 256);
  std::uint16_t Match[256 + 1];
  int n = 0;
  for (int i = 0; i < Count && n <= 256; i += Step, ++n) {
    std::uint16_t Bits = 0;
    for (std::size_t k = 0; k < Cand.size(); ++k)
      if (Hay.Pixel(l + Cand[k].Row, XFirst + i + Cand[k].Col) == Cand[k].Value)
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

// Haystack words (top byte ignored) against pattern words.
inline bool SameWords(const std::uint8_t* H, const std::uint32_t* P, int n) {
  int i = 0;
#ifdef BREVANT_X86
  const __m128i Mask = _mm_set1_epi32(int(ColorBits));
  for (; i + 4 <= n; i += 4) {
    const __m128i V =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(H + 4 * i)), Mask);
    const __m128i E = _mm_cmpeq_epi32(V, _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + i)));
    if (_mm_movemask_epi8(E) != 0xFFFF) return false;
  }
#endif
  for (; i < n; ++i)
    if ((Load32(H + 4 * i) & ColorBits) != P[i]) return false;
  return true;
}

class TScan {
public:
  TScan(const TFastDIB& Image, const TFastDIB& Pattern, const TAnalysis& A, const TSearchWindow& W,
        const TScanLimits& Limits)
      : FPattern(Pattern), FA(A), FW(W), FCount(W.XLast - W.XFirst + 1),
        FHay(Image, W.XFirst, FCount + W.PW - 1, W.PH + RowSlack, Limits) {}

  // Origin rows go in blocks: each block's anchors are scanned from its lowest row index up,
  // memory forwards, which the processor's prefetching follows far better than the reading
  // order; then its candidates are compared and its hits given in reading order.
  bool Run(bool FirstOnly, TRects& Rects, TScanCounts& Counts) {
    const std::size_t Stride = std::size_t(FCount);
    // Each row's candidates are written before they are read: no need to zero them.
    const auto Candidates = std::make_unique_for_overwrite<int[]>(Stride * RowBlock);
    int Passed[RowBlock];
    std::vector<TAnchor> Anchors(FA.Cand.begin(),
                                 FA.Cand.begin() + std::min(FA.Cand.size(), MaxAnchors));
    bool Found = false;
    bool Choose = FA.Cand.size() > 1;
    for (int yb = FW.YFirst; yb <= FW.YLast; yb += RowBlock) {
      const int ye = std::min(FW.YLast, yb + RowBlock - 1);
      if (Choose) Anchors = ChooseAnchors(FA.Cand, FHay, FW.DH - yb, FW.XFirst, FCount);
      const int Scanned = int(std::min<std::size_t>(Anchors.size(), MaxScanAnchors));
      std::uint32_t Values[MaxScanAnchors];
      for (int k = 0; k < Scanned; ++k)
        Values[k] = Anchors[std::size_t(k)].Value;
      std::int64_t AllPassed = 0;
      for (int y = ye; y >= yb; --y) {
        const int l = FW.DH - y; // the pattern covers row indices l .. l + PH - 1
        const std::uint8_t* Rows[MaxScanAnchors];
        for (int k = 0; k < Scanned; ++k) {
          const TAnchor& An = Anchors[std::size_t(k)];
          Rows[k] = FHay.ScanAt(k, l + An.Row, FW.XFirst + An.Col);
        }
        int* Out = Candidates.get() + std::size_t(y - yb) * Stride;
        int n;
        if (FHay.Stride() == 3) {
          n = ScanAnchors24(Rows, Values, Scanned, FCount, Out);
        } else {
          const std::uint32_t* Words[MaxScanAnchors];
          for (int k = 0; k < Scanned; ++k)
            Words[k] = reinterpret_cast<const std::uint32_t*>(Rows[k]);
          n = ScanAnchors(Words, Values, Scanned, FCount, Out);
        }
        Passed[y - yb] = n;
        AllPassed += n;
      }
      for (int y = yb; y <= ye; ++y) {
        const int l = FW.DH - y;
        const int* Cand = Candidates.get() + std::size_t(y - yb) * Stride;
        for (int k = 0; k < Passed[y - yb]; ++k) {
          const int x = FW.XFirst + Cand[k];
          if (!Matches(Anchors, l, x, Counts)) continue;
          Rects.push_back(HitRecord(FW, x, y));
          Found = true;
          if (FirstOnly) return true;
        }
      }
      // Where many origins pass the anchors, the picture has changed under them: look again
      // for the next block (looking costs as much as a few rows of scanning).
      Choose = FA.Cand.size() > 1 && AllPassed * 32 > std::int64_t(FCount) * (ye - yb + 1);
    }
    return Found;
  }

private:
  // The quick checks of the other anchors first, then every opaque pixel of the pattern.
  bool Matches(const std::vector<TAnchor>& Anchors, int l, int x, TScanCounts& Counts) {
    for (std::size_t e = MaxScanAnchors; e < Anchors.size(); ++e)
      if (FHay.Pixel(l + Anchors[e].Row, x + Anchors[e].Col) != Anchors[e].Value) return false;
    ++Counts.Compared;
    if (FA.RunsCopied) {
      if (FHay.Stride() == 3) {
        for (const TRun& R : FA.Runs)
          if (std::memcmp(FHay.At(l + R.Row, x + R.Start), FA.Bytes24.data() + 3 * R.Offset,
                          3 * std::size_t(R.Length)) != 0)
            return false;
      } else {
        for (const TRun& R : FA.Runs)
          if (!SameWords(FHay.At(l + R.Row, x + R.Start), FA.Words.data() + R.Offset, R.Length))
            return false;
      }
      return true;
    }
    // A pattern too large to copy: its rows decoded as the comparison reaches them.
    FPatRow.resize(std::size_t(FA.PW));
    for (int r : FA.RowOrder) {
      FPattern.DecodeRow(r, FPatRow.data());
      const std::uint8_t* H = FHay.At(l + r, x);
      const int S = FHay.Stride();
      for (int c = 0; c < FA.PW; ++c) {
        const std::uint32_t P = FPatRow[std::size_t(c)];
        if (!FA.Opaque(P)) continue;
        const std::uint8_t* Q = H + std::size_t(S) * std::size_t(c);
        if ((S == 3 ? Load24(Q) : Load32(Q) & ColorBits) != P) return false;
      }
    }
    return true;
  }

  const TFastDIB& FPattern;
  const TAnalysis& FA;
  const TSearchWindow& FW;
  const int FCount;
  THayRows FHay;
  std::vector<std::uint32_t> FPatRow;
};

} // namespace

bool FindPattern(const TFastDIB& Image, const TFastDIB& Pattern, bool FirstOnly, bool Transparent,
                 TColorTriple TransColor, TRect SearchRect, TRects& Rects) {
  return FindPatternWith(Image, Pattern, FirstOnly, Transparent, TransColor, SearchRect, Rects,
                         TScanLimits{}, nullptr);
}

bool FindPatternWith(const TFastDIB& Image, const TFastDIB& Pattern, bool FirstOnly,
                     bool Transparent, TColorTriple TransColor, TRect SearchRect, TRects& Rects,
                     const TScanLimits& Limits, TScanCounts* Counts) {
  TScanCounts Local;
  TScanCounts& C = Counts ? *Counts : Local;
  C = TScanCounts{};
  const TSearchWindow W = ComputeSearchWindow(Image, Pattern, SearchRect);
  if (W.YFirst > W.YLast || W.XFirst > W.XLast) return false;

  const std::uint32_t Trans = TripleToSlot(TransColor);
  std::shared_ptr<const TAnalysis> A;
  if (Limits.KeepAnalysis) A = Kept().Find(Pattern, Transparent, Trans, Limits.MaxRunPixels);
  C.AnalysisKept = A != nullptr;
  if (!A) {
    A = Analyze(Pattern, Transparent, Trans, Limits);
    if (Limits.KeepAnalysis && A->RunsCopied) Kept().Keep(Pattern, Limits.MaxRunPixels, A);
  }
  C.RunsCopied = A->RunsCopied;

  if (!A->AnyOpaque) {
    // Nothing to compare: every origin of the window matches.
    for (int y = W.YFirst; y <= W.YLast; ++y)
      for (int x = W.XFirst; x <= W.XLast; ++x) {
        Rects.push_back(HitRecord(W, x, y));
        if (FirstOnly) return true;
      }
    return true;
  }
  TScan Scan(Image, Pattern, *A, W, Limits);
  return Scan.Run(FirstOnly, Rects, C);
}

} // namespace funcs
