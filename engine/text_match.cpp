#include "text_match.h"

#include "colors.h"

namespace funcs {

bool FindTextMask(const TFastDIB& Haystack, const TTextMask& Mask, const TTextMatchOptions& Options,
                  TRect SearchRect, TRects& Rects) {
  return FindTextMaskReference(Haystack, Mask, Options, SearchRect, Rects);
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
