// The fast text scan. It gives exactly the hits of the reference (text_match_reference.cpp), in
// the same order, but reads each picture row once and tries 64 places at a time.
//
// Each row is classified once with vector compares: one bit per pixel, set when the pixel is
// within the tolerance of the ink (and, for masks with few full pixels, bit rows for looser
// per-channel slacks that the strongest partly covered pixels must meet whatever the background,
// one set per channel of a subpixel mask). A
// mask pixel then tests 64 neighbouring places in one word operation: a full pixel keeps the
// places where its bit is set, a ring pixel those where it is clear. The pixels are taken in an
// order that spreads them over the mask and alternates the kinds, so that paper (where full
// pixels fail) and areas of the ink colour (where ring pixels fail) are both left after a few
// words. Places that pass every full and ring pixel are exactly those where the text is visible
// and its full pixels are ink; only they compare the partly covered pixels, which bound the
// background, and then count the ring's colours against those bounds.
#include "text_match.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

#include "colors.h"
#include "flat_image.h"
#include "search_window.h"
#include "text_scan.h"

namespace funcs {

namespace {

struct TPartial {
  int Row, Col;                    // top-down mask row
  std::array<std::uint8_t, 3> Cov; // R, G, B
};

struct TPos {
  int Row, Col;
};

// One mask pixel as a test of 64 places: the bits of row Slot (mask row, in the second bit rows
// from PH on) from column Col on, flipped for ring pixels.
struct TOp {
  int Slot, Col;
  std::uint64_t Flip;
};

// Haystack rows are classified in blocks of up to this many, each block from the bottom up: memory
// forwards, as the pattern scan reads them.
constexpr int RowBlock = 16;
// At least this many word tests run over whole rows before the rest run word by word.
constexpr std::size_t FirstTests = 2;
// Partly covered pixels join the word tests when the mask has fewer full pixels than this.
constexpr std::size_t FewFull = 16;
// Each strong group takes this many strongest partly covered pixels (or a few more of the same
// coverage): more would weaken its slack, which the weakest of them sets.
constexpr std::size_t Strongest = 8;
// At most this many word tests of each kind (full, ring, strongest partly covered).
constexpr std::size_t MaxTests = 2048;
// Masks of more pixels than this list none of them: the lists would take some 20 bytes a pixel.
constexpr std::uint64_t MaxListed = std::uint64_t(1) << 21;

// r's place in the order 0, 1/2, 1/4, 3/4, 1/8 ... : its bits reversed.
inline unsigned SpreadKey(int r) {
  unsigned v = unsigned(r) & 0xFFFF;
  v = ((v >> 1) & 0x5555) | ((v & 0x5555) << 1);
  v = ((v >> 2) & 0x3333) | ((v & 0x3333) << 2);
  v = ((v >> 4) & 0x0F0F) | ((v & 0x0F0F) << 4);
  return ((v >> 8) | (v << 8)) & 0xFFFF;
}

inline std::uint32_t SlackWord(int S) {
  return std::uint32_t(S) * 0x010101u;
}

// What the scan needs to know of the mask, worked out once.
struct TPlan {
  std::vector<TOp> Ops;
  // Listed only for masks of at most MaxListed pixels.
  std::vector<TPartial> Partial;
  std::vector<TPos> Ring;
  bool AnyCovered = false, AnyRing = false;
  // The slack words of the strong groups' bit rows (their slots from PH * (g + 1) on), -1 for
  // none.
  std::array<std::int64_t, 3> StrongSlack{-1, -1, -1};
  // The word tests leave pixels out (or nothing is listed): places that pass them are checked
  // whole, pixel by pixel.
  bool Sampled = false;
};

TPlan MakePlan(const TTextMask& M, int Tol, TColorTriple Ink) {
  const int W = M.Width, H = M.Height;
  auto Cov = [&](int r, int c, int Ch) {
    const std::size_t i = std::size_t(r) * std::size_t(W) + std::size_t(c);
    return M.Subpixel ? M.Coverage[3 * i + std::size_t(Ch)] : M.Coverage[i];
  };
  // Covered pixels, with a border of uncovered ones so that every pixel has eight neighbours.
  const std::size_t MW = std::size_t(W) + 2;
  std::vector<std::uint8_t> Covered(MW * (std::size_t(H) + 2), 0);
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c)
      Covered[(std::size_t(r) + 1) * MW + std::size_t(c) + 1] =
          Cov(r, c, 0) || Cov(r, c, 1) || Cov(r, c, 2);
  const std::ptrdiff_t D = std::ptrdiff_t(MW); // a row down
  enum class TKind { Free, Full, Partial, Ring };
  auto Kind = [&](int r, int c) {
    const std::uint8_t* At = &Covered[(std::size_t(r) + 1) * MW + std::size_t(c) + 1];
    if (*At)
      return Cov(r, c, 0) == 255 && Cov(r, c, 1) == 255 && Cov(r, c, 2) == 255 ? TKind::Full
                                                                               : TKind::Partial;
    return At[-1] | At[1] | At[-D - 1] | At[-D] | At[-D + 1] | At[D - 1] | At[D] | At[D + 1]
               ? TKind::Ring
               : TKind::Free;
  };
  auto Least = [&](int r, int c) { return std::min({Cov(r, c, 0), Cov(r, c, 1), Cov(r, c, 2)}); };

  TPlan P;
  const bool Listed = std::uint64_t(W) * std::uint64_t(H) <= MaxListed;
  std::size_t Fulls = 0, Rings = 0, Partials = 0;
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c)
      switch (Kind(r, c)) {
      case TKind::Full:
        ++Fulls;
        break;
      case TKind::Partial:
        ++Partials;
        if (Listed) P.Partial.push_back({r, c, {Cov(r, c, 0), Cov(r, c, 1), Cov(r, c, 2)}});
        break;
      case TKind::Ring:
        ++Rings;
        if (Listed) P.Ring.push_back({r, c});
        break;
      case TKind::Free:
        break;
      }
  // Strong and weak ones in turn: a strong pixel bounds the background from one side, a weak one
  // from the other, so most places fail after a few pixels.
  std::stable_sort(P.Partial.begin(), P.Partial.end(), [](const TPartial& A, const TPartial& B) {
    return std::max({A.Cov[0], A.Cov[1], A.Cov[2]}) > std::max({B.Cov[0], B.Cov[1], B.Cov[2]});
  });
  {
    std::vector<TPartial> Turns;
    for (std::size_t i = 0, j = P.Partial.size(); i < j;) {
      Turns.push_back(P.Partial[i++]);
      if (i < j) Turns.push_back(P.Partial[--j]);
    }
    P.Partial = std::move(Turns);
  }
  P.AnyCovered = Fulls + Partials > 0;
  P.AnyRing = Rings > 0;

  // The strongest partly covered pixels, in up to three groups (one per channel of a subpixel
  // mask, one for a plain mask): a channel of coverage Cov lies within Tol + Reach(Cov) of the
  // ink whatever the background, as the blend runs from ink towards the background. Taking each
  // channel on its own keeps a test for a subpixel mask whose pixels are strong in one channel
  // only, which the high tolerances would otherwise leave without any.
  auto Reach = [&](int Cov, int Ch) {
    const int I = Ch == 0 ? Ink.R : Ch == 1 ? Ink.G : Ink.B;
    const auto C = std::uint8_t(Cov);
    return std::max(std::abs(BlendChannel(0, std::uint8_t(I), C) - I),
                    std::abs(BlendChannel(255, std::uint8_t(I), C) - I));
  };
  const int Groups = M.Subpixel ? 3 : 1;
  std::array<int, 3> Level{256, 256, 256};
  std::array<std::size_t, 3> Strongs{};
  if (Fulls < FewFull && Partials > 0)
    for (int g = 0; g < Groups; ++g) {
      std::array<std::size_t, 256> Levels{}; // partly covered pixels by their coverage
      for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
          if (Kind(r, c) == TKind::Partial) ++Levels[M.Subpixel ? Cov(r, c, g) : Least(r, c)];
      while (Level[g] > 1 && Strongs[g] < std::min(Partials, Strongest))
        Strongs[g] += Levels[std::size_t(--Level[g])];
      bool Any = false;
      for (int Ch = 0; Ch < 3; ++Ch)
        Any = Any || ((M.Subpixel && Ch != g) ? false : Tol + Reach(Level[g], Ch) < 255);
      if (!Any) Level[g] = 256, Strongs[g] = 0;
    }
  auto InGroup = [&](int g, int r, int c) {
    return Level[g] <= 255 && (M.Subpixel ? Cov(r, c, g) : Least(r, c)) >= Level[g];
  };

  // Every pixel of each kind when there are few, else every k-th: the word tests need not be
  // complete when whatever passes them is checked whole.
  auto Stride = [](std::size_t n) {
    return std::max<std::size_t>(1, (n + MaxTests - 1) / MaxTests);
  };
  const std::size_t FullStep = Stride(Fulls), RingStep = Stride(Rings);
  std::array<std::size_t, 3> StrongStep{};
  P.Sampled = !Listed || FullStep > 1 || RingStep > 1;
  for (int g = 0; g < 3; ++g) {
    StrongStep[std::size_t(g)] = Stride(Strongs[std::size_t(g)]);
    P.Sampled = P.Sampled || StrongStep[std::size_t(g)] > 1;
  }
  std::vector<TPos> Full, Ring;
  std::array<std::vector<TPos>, 3> Strong;
  std::size_t NFull = 0, NRing = 0;
  std::array<std::size_t, 3> NStrong{};
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c)
      switch (Kind(r, c)) {
      case TKind::Full:
        if (NFull++ % FullStep == 0) Full.push_back({r, c});
        break;
      case TKind::Partial:
        for (std::size_t g = 0; g < 3; ++g)
          if (InGroup(int(g), r, c) && NStrong[g]++ % StrongStep[g] == 0)
            Strong[g].push_back({r, c});
        break;
      case TKind::Ring:
        if (NRing++ % RingStep == 0) Ring.push_back({r, c});
        break;
      case TKind::Free:
        break;
      }
  // Each group's slack: per channel, the reach of the weakest coverage among its pixels.
  for (std::size_t g = 0; g < 3; ++g) {
    if (Strong[g].empty()) continue;
    std::uint32_t Slack = 0;
    for (int Ch = 0; Ch < 3; ++Ch) {
      int Weakest = 255;
      for (const TPos& Q : Strong[g])
        Weakest = std::min<int>(Weakest, Cov(Q.Row, Q.Col, Ch));
      const int S = std::min(255, Tol + Reach(Weakest, Ch));
      Slack |= std::uint32_t(S) << (Ch == 0 ? 16 : Ch == 1 ? 8 : 0); // 0x00RRGGBB
    }
    P.StrongSlack[g] = Slack;
  }

  auto Spread = [](std::vector<TPos>& V) {
    std::vector<std::pair<std::uint64_t, TPos>> Keyed;
    for (const TPos& Q : V)
      Keyed.emplace_back(std::uint64_t(SpreadKey(Q.Row)) << 32 | SpreadKey(Q.Col), Q);
    std::stable_sort(Keyed.begin(), Keyed.end(),
                     [](const auto& A, const auto& B) { return A.first < B.first; });
    for (std::size_t k = 0; k < V.size(); ++k)
      V[k] = Keyed[k].second;
  };
  Spread(Full);
  Spread(Ring);
  for (auto& V : Strong)
    Spread(V);
  const std::size_t Most =
      std::max({Full.size(), Ring.size(), Strong[0].size(), Strong[1].size(), Strong[2].size()});
  for (std::size_t k = 0; k < Most; ++k) {
    if (k < Full.size()) P.Ops.push_back({Full[k].Row, Full[k].Col, 0});
    if (k < Ring.size()) P.Ops.push_back({Ring[k].Row, Ring[k].Col, ~std::uint64_t(0)});
    for (std::size_t g = 0; g < 3; ++g)
      if (k < Strong[g].size())
        P.Ops.push_back({int(g + 1) * H + Strong[g][k].Row, Strong[g][k].Col, 0});
  }
  return P;
}

// Classified rows: row index i in slot i mod Slots, each (Width + 63) / 64 words and one more
// that stays 0, so that 64 bits can be read from any column of the row.
class TBitRows {
public:
  TBitRows(int Width, int Slots)
      : FWords((Width + 63) / 64 + 1), FSlots(Slots),
        FData(std::size_t(FWords) * std::size_t(Slots), 0) {}
  std::uint64_t* Row(int Index) {
    return FData.data() + std::size_t(Index % FSlots) * std::size_t(FWords);
  }
  // Rows Top, Top - 1, ... Top - Count + 1 into Out, stepping through the slots.
  void RowsDown(int Top, int Count, const std::uint64_t** Out) const {
    int Slot = Top % FSlots;
    for (int r = 0; r < Count; ++r) {
      Out[r] = FData.data() + std::size_t(Slot) * std::size_t(FWords);
      Slot = Slot ? Slot - 1 : FSlots - 1;
    }
  }

private:
  int FWords, FSlots;
  std::vector<std::uint64_t> FData;
};

// The 64 bits from column x on.
inline std::uint64_t BitsFrom(const std::uint64_t* Row, int x) {
  const int i = x >> 6, s = x & 63;
  return s ? (Row[i] >> s) | (Row[i + 1] << (64 - s)) : Row[i];
}

// Floor of N / D for D > 0.
inline int FloorDiv(int N, int D) {
  return N >= 0 ? N / D : -((-N + D - 1) / D);
}

// The backgrounds Bg for which BlendChannel(Bg, Ink, Cov) lies within Tol of Got: an interval,
// as the blend grows with Bg. Empty when Lo > Hi.
inline void BackgroundsFor(int Got, int Ink, int Cov, int Tol, int& Lo, int& Hi) {
  if (Cov == 255) {
    const bool Ok = Got - Ink <= Tol && Ink - Got <= Tol;
    Lo = Ok ? 0 : 256, Hi = Ok ? 255 : -1;
    return;
  }
  const int K = 255 - Cov, Base = Ink * Cov + 127;
  // blend >= t  <=>  Bg * K + Base >= 255 * t; blend <= t  <=>  Bg * K + Base <= 255 * t + 254.
  const int TLo = Got - Tol, THi = Got + Tol;
  Lo = TLo <= 0 ? 0 : -FloorDiv(Base - 255 * TLo, K);
  Hi = THi >= 255 ? 255 : FloorDiv(255 * THi + 254 - Base, K);
  Lo = std::max(Lo, 0), Hi = std::min(Hi, 255);
}

// Row classifications of one ink and slack, shared by every mask of a batch that asks for them.
struct TBitSet {
  std::uint32_t Ink, Slack;
  TBitRows Rows;
};

// One mask of a batch as the scan runs it.
struct TMaskScan {
  const TTextSearch* Search = nullptr;
  TSearchWindow W;
  TPlan Plan;
  int Tol = 0;
  std::size_t Limit = 0, Hits = 0;
  bool Direct = false;  // 32-bit rows in the plain layout
  std::size_t Near = 0; // its bit sets
  std::array<std::size_t, 3> Strong{};
  std::vector<const std::uint64_t*> Rows; // by op slot, for the current row of places
  std::vector<std::uint64_t> Pass;        // by word of places: those still passing
};

bool ValidMask(const TTextMask& M) {
  return M.Width > 0 && M.Height > 0 &&
         M.Coverage.size() ==
             std::uint64_t(M.Width) * std::uint64_t(M.Height) * (M.Subpixel ? 3u : 1u);
}

// The partly covered pixels of the mask at (x, row index l of its bottom row) against ink over the
// ring's median colour. Each channel's pixels pass for an interval of backgrounds, so the median
// need not be found: it is enough that too few ring pixels lie below the interval or above it.
// Most places fail on the first pixels, before the ring is read.
bool Blended(const TFastDIB& Haystack, TMaskScan& S, int l, int x) {
  const TPlan& Plan = S.Plan;
  if (Plan.Partial.empty()) return true;
  // R, G, B of a mask pixel; 32-bit rows in the plain layout are read where they lie.
  auto Pixel = [&](int Row, int Col) -> std::array<int, 3> {
    const int Index = l + S.W.PH - 1 - Row;
    if (S.Direct) {
      const std::uint8_t* At = Haystack.RowPtr(Index) + 4 * std::size_t(x + Col);
      return {At[2], At[1], At[0]};
    }
    const TColorTriple P = Haystack.PixelAt(Index, x + Col);
    return {P.R, P.G, P.B};
  };
  const TColorTriple Ink = S.Search->Options.Ink;
  const std::array<int, 3> InkCh{Ink.R, Ink.G, Ink.B};
  std::array<int, 3> Lo{0, 0, 0}, Hi{255, 255, 255};
  for (const TPartial& Q : Plan.Partial) {
    const std::array<int, 3> Got = Pixel(Q.Row, Q.Col);
    for (std::size_t Ch = 0; Ch < 3; ++Ch) {
      int L, H;
      BackgroundsFor(Got[Ch], InkCh[Ch], Q.Cov[Ch], S.Tol, L, H);
      Lo[Ch] = std::max(Lo[Ch], L), Hi[Ch] = std::min(Hi[Ch], H);
      if (Lo[Ch] > Hi[Ch]) return false;
    }
  }
  // The median is the element at Mid of the sorted ring: at most Mid lie below it, at most
  // Count - 1 - Mid above.
  const int Count = int(Plan.Ring.size()), Mid = (Count - 1) / 2, Above = Count - 1 - Mid;
  std::array<int, 3> Below{}, Over{};
  for (const TPos& Q : Plan.Ring) {
    const std::array<int, 3> Got = Pixel(Q.Row, Q.Col);
    for (std::size_t Ch = 0; Ch < 3; ++Ch) {
      Below[Ch] += Got[Ch] < Lo[Ch];
      Over[Ch] += Got[Ch] > Hi[Ch];
      if (Below[Ch] > Mid || Over[Ch] > Above) return false;
    }
  }
  return true;
}

// Every place of one row of the mask's window, 64 at a time: the first word tests over the whole
// row in a plain loop, the rest only for words of places still passing, then the blend of those
// that pass them all. False once the mask has all the hits it may have.
bool ScanRow(const TFastDIB& Haystack, TMaskScan& S, int y) {
  const TSearchWindow& W = S.W;
  const int l = W.DH - y; // the cell covers row indices l .. l + PH - 1
  const int Blocks = (W.XLast - W.XFirst) / 64 + 1;
  std::uint64_t* Pass = S.Pass.data();
  std::fill_n(Pass, Blocks, ~std::uint64_t(0));
  const int Tail = (W.XLast - W.XFirst + 1) % 64;
  if (Tail) Pass[Blocks - 1] = (std::uint64_t(1) << Tail) - 1;
  const std::vector<TOp>& Ops = S.Plan.Ops;
  // Whole rows while many words of places still pass: a plain loop the processor runs fast.
  std::size_t First = 0;
  for (int Left = Blocks; First < Ops.size() && (First < FirstTests || 8 * Left > Blocks);
       ++First) {
    const TOp& Op = Ops[First];
    const int x = W.XFirst + Op.Col;
    Left = AndShifted(Pass, S.Rows[std::size_t(Op.Slot)] + (x >> 6), x & 63, Op.Flip, Blocks);
  }
  for (int b = 0; b < Blocks; ++b) {
    std::uint64_t P = Pass[b];
    if (!P) continue;
    const int x0 = W.XFirst + 64 * b;
    for (std::size_t k = First; k < Ops.size() && P; ++k)
      P &= BitsFrom(S.Rows[std::size_t(Ops[k].Slot)], x0 + Ops[k].Col) ^ Ops[k].Flip;
    for (; P; P &= P - 1) {
      const int x = x0 + std::countr_zero(P);
      if (S.Plan.Sampled ? !TextMaskMatchesAt(Haystack, *S.Search->Mask, S.Search->Options, x, l)
                         : !Blended(Haystack, S, l, x))
        continue;
      S.Search->Rects->push_back(HitRecord(W, x, y));
      if (++S.Hits == S.Limit) return false;
    }
  }
  return true;
}

} // namespace

bool FindTextMasks(const TFastDIB& Haystack, const std::vector<TTextSearch>& Searches,
                   TRect SearchRect) {
  bool Found = false;
  std::vector<TMaskScan> Scans;
  std::vector<TBitSet> Sets;
  int MaxPH = 0;
  // 32-bit rows in the plain layout are classified where they lie; others are decoded first.
  const bool Direct =
      Haystack.BitsPerPixel() == 32 &&
      (!Haystack.HasMasks() || (Haystack.RedMask() == 0xFF0000 &&
                                Haystack.GreenMask() == 0x00FF00 && Haystack.BlueMask() == 0xFF));

  auto SetFor = [&](std::uint32_t Ink, std::uint32_t Slack) {
    for (std::size_t k = 0; k < Sets.size(); ++k)
      if (Sets[k].Ink == Ink && Sets[k].Slack == Slack) return k;
    Sets.push_back(TBitSet{Ink, Slack, TBitRows(0, 1)});
    return Sets.size() - 1;
  };
  for (const TTextSearch& Search : Searches) {
    if (!Search.Mask || !Search.Rects || !ValidMask(*Search.Mask)) continue;
    const TTextMask& Mask = *Search.Mask;
    const TSearchWindow W = ComputeSearchWindow(Haystack, Mask.Width, Mask.Height, SearchRect);
    if (W.YFirst > W.YLast || W.XFirst > W.XLast) continue;
    const int Tol = std::clamp(Search.Options.Tolerance, 0, 255);
    TPlan Plan = MakePlan(Mask, Tol, Search.Options.Ink);
    // Nothing covered, or nothing around the strokes: a place where the text shows cannot be
    // told.
    if (!Plan.AnyCovered || !Plan.AnyRing) continue;
    const TTextMatchOptions& O = Search.Options;
    TMaskScan S;
    S.Search = &Search;
    S.Direct = Direct;
    S.W = W;
    S.Plan = std::move(Plan);
    S.Tol = Tol;
    S.Limit = O.FirstOnly ? 1 : O.MaxHits > 0 ? std::size_t(O.MaxHits) : 0;
    const std::uint32_t Ink = TripleToSlot(O.Ink);
    S.Near = SetFor(Ink, SlackWord(Tol));
    for (std::size_t g = 0; g < 3; ++g)
      if (S.Plan.StrongSlack[g] >= 0)
        S.Strong[g] = SetFor(Ink, std::uint32_t(S.Plan.StrongSlack[g]));
    S.Rows.resize(std::size_t(4 * W.PH));
    S.Pass.resize(std::size_t((W.XLast - W.XFirst) / 64 + 1));
    MaxPH = std::max(MaxPH, W.PH);
    Scans.push_back(std::move(S));
  }
  if (Scans.empty()) return Found;

  const int H = Haystack.Height();
  for (TBitSet& B : Sets)
    B.Rows = TBitRows(Haystack.Width(), MaxPH + RowBlock);
  std::vector<std::uint32_t> Decoded(Direct ? 0 : std::size_t(Haystack.Width()));
  auto Load = [&](int Row) {
    const std::uint8_t* Words = reinterpret_cast<const std::uint8_t*>(Decoded.data());
    if (Direct)
      Words = Haystack.RowPtr(Row);
    else if (Haystack.BitsPerPixel() == 24)
      Decode24(Haystack.RowPtr(Row), Decoded.data(), Haystack.Width());
    else
      Haystack.DecodeRow(Row, Decoded.data());
    for (TBitSet& B : Sets)
      NearBits(Words, Haystack.Width(), B.Ink, B.Slack, B.Rows.Row(Row));
  };

  // Every cell whose top is picture row y covers row indices H - 1 - y downwards, however tall.
  int YFirst = H, YLast = -1, Lowest = H;
  for (const TMaskScan& S : Scans) {
    YFirst = std::min(YFirst, S.W.YFirst);
    YLast = std::max(YLast, S.W.YLast);
    Lowest = std::min(Lowest, S.W.DH - S.W.YLast); // the lowest row index a window needs
  }
  int LoadedFrom = H - YFirst; // rows from here up are held (or never needed)
  // Each set's rows from the current cells' top row down.
  std::vector<std::vector<const std::uint64_t*>> SetRows(
      Sets.size(), std::vector<const std::uint64_t*>(std::size_t(MaxPH)));
  std::size_t Running = Scans.size();
  for (int y = YFirst; y <= YLast && Running > 0; ++y) {
    const int Need = std::max(Lowest, H - y - MaxPH);
    if (Need < LoadedFrom) {
      const int From = std::max(Lowest, Need - RowBlock + 1);
      for (int r = From; r < LoadedFrom; ++r)
        Load(r);
      LoadedFrom = From;
    }
    for (std::size_t k = 0; k < Sets.size(); ++k)
      Sets[k].Rows.RowsDown(H - 1 - y, std::min(MaxPH, H - y - Lowest), SetRows[k].data());
    for (TMaskScan& S : Scans) {
      if (S.Limit && S.Hits == S.Limit) continue;
      if (y < S.W.YFirst || y > S.W.YLast) continue;
      std::copy_n(SetRows[S.Near].begin(), S.W.PH, S.Rows.begin());
      for (std::size_t g = 0; g < 3; ++g)
        if (S.Plan.StrongSlack[g] >= 0)
          std::copy_n(SetRows[S.Strong[g]].begin(), S.W.PH,
                      S.Rows.begin() + std::ptrdiff_t(g + 1) * S.W.PH);
      const std::size_t Before = S.Hits;
      if (!ScanRow(Haystack, S, y)) --Running;
      Found = Found || S.Hits > Before;
    }
  }
  return Found;
}

bool FindTextMask(const TFastDIB& Haystack, const TTextMask& Mask, const TTextMatchOptions& Options,
                  TRect SearchRect, TRects& Rects) {
  return FindTextMasks(Haystack, {TTextSearch{&Mask, Options, &Rects}}, SearchRect);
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
