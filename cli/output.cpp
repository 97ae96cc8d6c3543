/*
 * Prints the hits as text, lines or JSON: FieldsOf turns a rectangle into its two or four numbers,
 * Plain or Json spells them, and WriteHits adds what stands between and around them.
 */
#include "output.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace cli {

namespace {

// Division truncates toward zero, so negatives are mirrored to round down: -3 gives -((3 + 1) / 2)
// = -2.
std::int64_t FloorHalf(std::int64_t V) {
  return V >= 0 ? V / 2 : -((-V + 1) / 2);
}

// One hit's numbers: x, y, w, h, or the centre's x, y.
struct TFields {
  std::int64_t Value[4];
  int Count;
};

TFields FieldsOf(const funcs::TRect& E, bool Center) {
  const std::int64_t X = E.Left, Y = E.Top;
  // Widened before subtracting, so edges far apart do not overflow.
  const std::int64_t W = std::int64_t(E.Right) - E.Left, H = std::int64_t(E.Bottom) - E.Top;
  if (Center) return TFields{{X + FloorHalf(W), Y + FloorHalf(H), 0, 0}, 2};
  return TFields{{X, Y, W, H}, 4};
}

std::string Plain(const TFields& F) {
  std::string S;
  for (int I = 0; I < F.Count; ++I) {
    if (I > 0) S += ',';
    S += std::to_string(F.Value[I]);
  }
  return S;
}

std::string Json(const TFields& F) {
  // In the order of Value, so a centre's two numbers get "x" and "y".
  static constexpr const char* Names[] = {"x", "y", "w", "h"};
  std::string S = "{";
  for (int I = 0; I < F.Count; ++I) {
    if (I > 0) S += ',';
    S += std::string("\"") + Names[I] + "\":" + std::to_string(F.Value[I]);
  }
  return S + "}";
}

} // namespace

void WriteHits(std::ostream& Out, const funcs::TRects& Hits, TFormat Format, bool Center) {
  switch (Format) {
  case TFormat::Text:
    for (std::size_t I = 0; I < Hits.size(); ++I)
      Out << (I > 0 ? ";" : "") << Plain(FieldsOf(Hits[I], Center));
    Out << '\n';
    break;
  case TFormat::Lines:
    for (const auto& E : Hits)
      Out << Plain(FieldsOf(E, Center)) << '\n';
    break;
  case TFormat::Json:
    Out << '[';
    for (std::size_t I = 0; I < Hits.size(); ++I)
      Out << (I > 0 ? "," : "") << Json(FieldsOf(Hits[I], Center));
    Out << "]\n";
    break;
  }
}

} // namespace cli
