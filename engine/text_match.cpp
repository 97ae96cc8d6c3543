// The fast text scan. It gives exactly the hits of the reference (text_match_reference.cpp), in
// the same order, but reads each picture row once and tries 64 places at a time.
//
// Each row is classified once with vector compares: one bit per pixel, set when the pixel is
// within the tolerance of the ink (and, for masks with few full pixels, a second bit row for a
// looser slack that the strongest partly covered pixels must meet whatever the background). A
// mask pixel then tests 64 neighbouring places in one word operation: a full pixel keeps the
// places where its bit is set, a ring pixel those where it is clear. The pixels are taken in an
// order that spreads them over the mask and alternates the kinds, so that paper (where full
// pixels fail) and areas of the ink colour (where ring pixels fail) are both left after a few
// words. Places that pass every full and ring pixel are exactly those where the text is visible
// and its full pixels are ink; only they read the ring's colours for the background and compare
// the partly covered pixels.
#include "text_match.h"

#include <algorithm>
#include <array>
#include <bit>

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
// Partly covered pixels join the word tests when the mask has fewer full pixels than this.
constexpr std::size_t FewFull = 16;

// r's place in the order 0, 1/2, 1/4, 3/4, 1/8 ... : its bits reversed.
inline unsigned SpreadKey(int r) {
  unsigned v = unsigned(r), k = 0;
  for (int b = 0; b < 16; ++b, v >>= 1)
    k = (k << 1) | (v & 1);
  return k;
}

inline std::uint32_t SlackWord(int S) {
  return std::uint32_t(S) * 0x010101u;
}

// What the scan needs to know of the mask, worked out once.
struct TPlan {
  std::vector<TOp> Ops;
  std::vector<TPartial> Partial;
  std::vector<TPos> Ring;
  bool AnyCovered = false;
  int StrongSlack = -1; // the second bit rows' slack, -1 for none
};

TPlan MakePlan(const TTextMask& M, int Tol) {
  const int W = M.Width, H = M.Height;
  auto Cov = [&](int r, int c, int Ch) {
    const std::size_t i = std::size_t(r) * std::size_t(W) + std::size_t(c);
    return M.Subpixel ? M.Coverage[3 * i + std::size_t(Ch)] : M.Coverage[i];
  };
  auto Covered = [&](int r, int c) { return Cov(r, c, 0) || Cov(r, c, 1) || Cov(r, c, 2); };
  TPlan P;
  std::vector<TPos> Full;
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c) {
      const std::array<std::uint8_t, 3> C{Cov(r, c, 0), Cov(r, c, 1), Cov(r, c, 2)};
      if (C[0] == 255 && C[1] == 255 && C[2] == 255) {
        Full.push_back({r, c});
      } else if (C[0] || C[1] || C[2]) {
        P.Partial.push_back({r, c, C});
      } else {
        bool Borders = false;
        for (int rr = std::max(r - 1, 0); rr <= std::min(r + 1, H - 1) && !Borders; ++rr)
          for (int cc = std::max(c - 1, 0); cc <= std::min(c + 1, W - 1) && !Borders; ++cc)
            Borders = Covered(rr, cc);
        if (Borders) P.Ring.push_back({r, c});
      }
    }
  P.AnyCovered = !Full.empty() || !P.Partial.empty();

  // The strongest partly covered pixels: coverage at least Least in every channel puts a pixel
  // within 255 - Least of the ink, plus the tolerance, whatever the background.
  std::vector<TPos> Strong;
  if (Full.size() < FewFull && !P.Partial.empty()) {
    auto Least = [](const TPartial& Q) { return std::min({Q.Cov[0], Q.Cov[1], Q.Cov[2]}); };
    std::vector<std::uint8_t> Levels;
    for (const TPartial& Q : P.Partial)
      Levels.push_back(Least(Q));
    std::sort(Levels.begin(), Levels.end(), std::greater<>());
    const int Level = Levels[std::min(Levels.size(), FewFull) - 1];
    if (Tol + 255 - Level < 255) {
      P.StrongSlack = Tol + 255 - Level;
      for (const TPartial& Q : P.Partial)
        if (Least(Q) >= Level) Strong.push_back({Q.Row, Q.Col});
    }
  }

  auto Spread = [](std::vector<TPos>& V) {
    std::stable_sort(V.begin(), V.end(), [](const TPos& A, const TPos& B) {
      return SpreadKey(A.Row) != SpreadKey(B.Row) ? SpreadKey(A.Row) < SpreadKey(B.Row)
                                                  : SpreadKey(A.Col) < SpreadKey(B.Col);
    });
  };
  Spread(Full);
  Spread(P.Ring);
  Spread(Strong);
  for (std::size_t k = 0; k < std::max({Full.size(), P.Ring.size(), Strong.size()}); ++k) {
    if (k < Full.size()) P.Ops.push_back({Full[k].Row, Full[k].Col, 0});
    if (k < P.Ring.size()) P.Ops.push_back({P.Ring[k].Row, P.Ring[k].Col, ~std::uint64_t(0)});
    if (k < Strong.size()) P.Ops.push_back({H + Strong[k].Row, Strong[k].Col, 0});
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

private:
  int FWords, FSlots;
  std::vector<std::uint64_t> FData;
};

// The 64 bits from column x on.
inline std::uint64_t BitsFrom(const std::uint64_t* Row, int x) {
  const int i = x >> 6, s = x & 63;
  return s ? (Row[i] >> s) | (Row[i + 1] << (64 - s)) : Row[i];
}

// The median of each channel, the lower middle one of an even count.
std::uint8_t Median(std::vector<std::uint8_t>& V) {
  const auto Mid = V.begin() + std::ptrdiff_t((V.size() - 1) / 2);
  std::nth_element(V.begin(), Mid, V.end());
  return *Mid;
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
  // The plan takes up to about 20 bytes a mask pixel; a mask as large as the largest pictures
  // would need gigabytes. No text is drawn that large, and such a mask leaves few places to try:
  // the reference, which needs next to nothing, takes it.
  if (std::uint64_t(W.PW) * std::uint64_t(W.PH) > (std::uint64_t(1) << 21))
    return FindTextMaskReference(Haystack, Mask, Options, SearchRect, Rects);

  const int Tol = std::clamp(Options.Tolerance, 0, 255);
  const TPlan Plan = MakePlan(Mask, Tol);
  // Nothing covered, or nothing around the strokes: a place where the text shows cannot be told.
  if (!Plan.AnyCovered || Plan.Ring.empty()) return false;
  const std::size_t Limit = Options.FirstOnly     ? 1
                            : Options.MaxHits > 0 ? std::size_t(Options.MaxHits)
                                                  : 0;
  const std::uint32_t Ink = TripleToSlot(Options.Ink);

  // 32-bit rows in the plain layout are classified where they lie; others are decoded first.
  const bool Direct =
      Haystack.BitsPerPixel() == 32 &&
      (!Haystack.HasMasks() || (Haystack.RedMask() == 0xFF0000 &&
                                Haystack.GreenMask() == 0x00FF00 && Haystack.BlueMask() == 0xFF));
  std::vector<std::uint32_t> Decoded(Direct ? 0 : std::size_t(Haystack.Width()));
  const bool TwoKinds = Plan.StrongSlack >= 0;
  TBitRows Near(Haystack.Width(), W.PH + RowBlock);
  TBitRows Strong(TwoKinds ? Haystack.Width() : 0, TwoKinds ? W.PH + RowBlock : 1);
  auto Load = [&](int Row) {
    const std::uint8_t* Words = reinterpret_cast<const std::uint8_t*>(Decoded.data());
    if (Direct)
      Words = Haystack.RowPtr(Row);
    else if (Haystack.BitsPerPixel() == 24)
      Decode24(Haystack.RowPtr(Row), Decoded.data(), Haystack.Width());
    else
      Haystack.DecodeRow(Row, Decoded.data());
    NearBits(Words, Haystack.Width(), Ink, SlackWord(Tol), Near.Row(Row));
    if (TwoKinds)
      NearBits(Words, Haystack.Width(), Ink, SlackWord(Plan.StrongSlack), Strong.Row(Row));
  };

  // The partly covered pixels against ink over the ring's median colour.
  std::array<std::vector<std::uint8_t>, 3> RingChannels;
  for (auto& V : RingChannels)
    V.resize(Plan.Ring.size());
  auto Blended = [&](int l, int x) {
    if (Plan.Partial.empty()) return true;
    auto Pixel = [&](int Row, int Col) { return Haystack.PixelAt(l + W.PH - 1 - Row, x + Col); };
    for (std::size_t k = 0; k < Plan.Ring.size(); ++k) {
      const TColorTriple P = Pixel(Plan.Ring[k].Row, Plan.Ring[k].Col);
      RingChannels[0][k] = P.R, RingChannels[1][k] = P.G, RingChannels[2][k] = P.B;
    }
    const std::array<std::uint8_t, 3> Bg{Median(RingChannels[0]), Median(RingChannels[1]),
                                         Median(RingChannels[2])};
    const std::array<std::uint8_t, 3> InkCh{Options.Ink.R, Options.Ink.G, Options.Ink.B};
    for (const TPartial& Q : Plan.Partial) {
      const TColorTriple P = Pixel(Q.Row, Q.Col);
      const std::array<std::uint8_t, 3> Got{P.R, P.G, P.B};
      for (std::size_t Ch = 0; Ch < 3; ++Ch) {
        const int d = int(Got[Ch]) - BlendChannel(Bg[Ch], InkCh[Ch], Q.Cov[Ch]);
        if (d > Tol || -d > Tol) return false;
      }
    }
    return true;
  };

  std::vector<const std::uint64_t*> Rows(std::size_t(2 * W.PH));
  const int Lowest = W.DH - W.YLast;       // the lowest row index the window needs
  int LoadedFrom = W.DH - W.YFirst + W.PH; // rows from here up are held
  std::size_t Hits = 0;
  for (int y = W.YFirst; y <= W.YLast; ++y) {
    const int l = W.DH - y; // the cell covers row indices l .. l + PH - 1
    if (l < LoadedFrom) {
      const int From = std::max(Lowest, l - RowBlock + 1);
      for (int r = From; r < LoadedFrom; ++r)
        Load(r);
      LoadedFrom = From;
    }
    for (int r = 0; r < W.PH; ++r) {
      Rows[std::size_t(r)] = Near.Row(l + W.PH - 1 - r);
      if (TwoKinds) Rows[std::size_t(W.PH + r)] = Strong.Row(l + W.PH - 1 - r);
    }
    for (int x0 = W.XFirst; x0 <= W.XLast; x0 += 64) {
      const int Valid = std::min(64, W.XLast - x0 + 1);
      std::uint64_t Pass = Valid == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << Valid) - 1;
      for (const TOp& Op : Plan.Ops) {
        Pass &= BitsFrom(Rows[std::size_t(Op.Slot)], x0 + Op.Col) ^ Op.Flip;
        if (!Pass) break;
      }
      for (; Pass; Pass &= Pass - 1) {
        const int x = x0 + std::countr_zero(Pass);
        if (!Blended(l, x)) continue;
        Rects.push_back(HitRecord(W, x, y));
        if (++Hits == Limit) return true;
      }
    }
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
