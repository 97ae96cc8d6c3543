// The rules of text_match.h place by place, with nothing worked out ahead: every origin of the
// window, every pixel of the cell, through PixelAt.
#include <algorithm>
#include <cstdlib>

#include "search_window.h"
#include "text_match.h"

namespace funcs {

namespace {

// Channel 0 = R, 1 = G, 2 = B.
std::uint8_t Channel(TColorTriple C, int Ch) {
  // Any Ch other than 0 or 1 reads B, so callers keep to 0..2.
  return Ch == 0 ? C.R : Ch == 1 ? C.G : C.B;
}

// Keeps only a reference, so the mask must outlive the view. A mask with one coverage per pixel
// answers the same value for each Ch, which lets callers loop over three channels for both kinds
// of mask.
struct TMaskView {
  const TTextMask& M;
  std::uint8_t Cov(int Row, int Col, int Ch) const {
    // With Width 5, row 2 and column 3 give pixel 13: byte 13 of a plain mask, bytes 39 to 41 of a
    // subpixel one.
    const std::size_t i = std::size_t(Row) * std::size_t(M.Width) + std::size_t(Col);
    return M.Subpixel ? M.Coverage[3 * i + std::size_t(Ch)] : M.Coverage[i];
  }
  bool Covered(int Row, int Col) const {
    return Cov(Row, Col, 0) || Cov(Row, Col, 1) || Cov(Row, Col, 2);
  }
  bool Ring(int Row, int Col) const {
    if (Covered(Row, Col)) return false;
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        const int r = Row + dr, c = Col + dc;
        // The bounds test must come before Covered, which indexes Coverage unchecked. Strokes that
        // touch the cell's edge simply get no ring on that side.
        if (r >= 0 && r < M.Height && c >= 0 && c < M.Width && Covered(r, c)) return true;
      }
    return false;
  }
};

bool Near(TColorTriple A, TColorTriple B, int Tolerance) {
  return std::abs(A.R - B.R) <= Tolerance && std::abs(A.G - B.G) <= Tolerance &&
         std::abs(A.B - B.B) <= Tolerance;
}

// The median of each channel, the lower middle one of an even count.
TColorTriple Median(std::vector<TColorTriple> Pixels) {
  TColorTriple Out{};
  // Four pixels give index 1, five give index 2. Pixels must not be empty, or the unsigned
  // subtraction wraps round; TextMaskMatchesAt returns before that can happen.
  const std::size_t Mid = (Pixels.size() - 1) / 2;
  // Each channel is sorted on its own, so the result may be a colour that no single ring pixel
  // has.
  std::sort(Pixels.begin(), Pixels.end(), [](auto A, auto B) { return A.R < B.R; });
  Out.R = Pixels[Mid].R;
  std::sort(Pixels.begin(), Pixels.end(), [](auto A, auto B) { return A.G < B.G; });
  Out.G = Pixels[Mid].G;
  std::sort(Pixels.begin(), Pixels.end(), [](auto A, auto B) { return A.B < B.B; });
  Out.B = Pixels[Mid].B;
  return Out;
}

} // namespace

bool TextMaskMatchesAt(const TFastDIB& Haystack, const TTextMask& Mask,
                       const TTextMatchOptions& Options, int Col, int RowIndex) {
  const int Tol = std::clamp(Options.Tolerance, 0, 255);
  const int PW = Mask.Width, PH = Mask.Height;
  const TMaskView M{Mask};
  // Mask rows count downwards and haystack row indices upwards, so mask row PH - 1 lands on
  // RowIndex and row 0 on RowIndex + PH - 1.
  auto Pixel = [&](int Row, int C) { return Haystack.PixelAt(RowIndex + PH - 1 - Row, Col + C); };
  bool AnyCovered = false;
  std::vector<TColorTriple> RingPixels;
  for (int r = 0; r < PH; ++r)
    for (int c = 0; c < PW; ++c) {
      AnyCovered = AnyCovered || M.Covered(r, c);
      if (!M.Ring(r, c)) continue;
      RingPixels.push_back(Pixel(r, c));
      if (Near(RingPixels.back(), Options.Ink, Tol)) return false;
    }
  // The background can only be worked out once the whole ring has been collected, hence a second
  // walk over the cell for the ink.
  if (!AnyCovered || RingPixels.empty()) return false;
  const TColorTriple Bg = Median(RingPixels);
  for (int r = 0; r < PH; ++r)
    for (int c = 0; c < PW; ++c) {
      if (!M.Covered(r, c)) continue;
      const TColorTriple P = Pixel(r, c);
      for (int Ch = 0; Ch < 3; ++Ch) {
        // Background 200, ink 0 and coverage 128 give (200 * 127 + 127) / 255 = 100; with a
        // tolerance of 24 the channel may then be 76 to 124.
        const int Expected =
            BlendChannel(Channel(Bg, Ch), Channel(Options.Ink, Ch), M.Cov(r, c, Ch));
        if (std::abs(int(Channel(P, Ch)) - Expected) > Tol) return false;
      }
    }
  return true;
}

bool FindTextMaskReference(const TFastDIB& Haystack, const TTextMask& Mask,
                           const TTextMatchOptions& Options, TRect SearchRect, TRects& Rects) {
  if (Mask.Width <= 0 || Mask.Height <= 0) return false;
  // The product is taken in 64 bits so that large dimensions do not overflow int and let a short
  // Coverage through.
  if (Mask.Coverage.size() !=
      std::uint64_t(Mask.Width) * std::uint64_t(Mask.Height) * (Mask.Subpixel ? 3u : 1u))
    return false;
  const TSearchWindow W = ComputeSearchWindow(Haystack, Mask.Width, Mask.Height, SearchRect);
  if (W.YFirst > W.YLast || W.XFirst > W.XLast) return false;
  const std::size_t Limit = Options.FirstOnly     ? 1
                            : Options.MaxHits > 0 ? std::size_t(Options.MaxHits)
                                                  : 0;
  std::size_t Hits = 0;
  for (int y = W.YFirst; y <= W.YLast; ++y)
    for (int x = W.XFirst; x <= W.XLast; ++x) {
      if (!TextMaskMatchesAt(Haystack, Mask, Options, x, W.DH - y)) continue;
      Rects.push_back(HitRecord(W, x, y));
      // Hits is at least 1 when compared, so a Limit of 0 never matches and the scan runs to the
      // end of the window.
      if (++Hits == Limit) return true;
    }
  return Hits > 0;
}

} // namespace funcs
