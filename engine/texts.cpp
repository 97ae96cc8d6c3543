#include "texts.h"

#include <charconv>
#include <cstdlib>

namespace funcs {

void SplitText(std::string S, const std::string& Sep, TStrs& Parts) {
  Parts.clear();
  std::size_t Pos = 0; // what remains of S starts here
  if (!Sep.empty()) {
    while (Pos < S.size()) {
      const std::size_t At = S.find(Sep, Pos);
      if (At == std::string::npos) break;
      Parts.push_back(S.substr(Pos, At - Pos));
      Pos = At + Sep.size();
    }
  }
  if (Pos < S.size()) Parts.push_back(S.substr(Pos));
}

namespace {

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

} // namespace

std::optional<std::int32_t> StrToInt32(const std::string& S) {
  std::size_t i = 0;
  const std::size_t n = S.size();
  while (i < n && S[i] == ' ')
    ++i;
  if (i == n) return std::nullopt;

  // Hexadecimal: no sign, "$", "x", "X", "0x" or "0X", then digits.
  std::size_t HexStart = std::string::npos;
  if (S[i] == '$' || S[i] == 'x' || S[i] == 'X')
    HexStart = i + 1;
  else if (S[i] == '0' && i + 1 < n && (S[i + 1] == 'x' || S[i + 1] == 'X'))
    HexStart = i + 2;
  if (HexStart != std::string::npos) {
    if (HexStart == n) return std::nullopt;
    std::uint32_t Value = 0;
    int Significant = 0;
    for (std::size_t j = HexStart; j < n; ++j) {
      const int D = HexDigit(S[j]);
      if (D < 0) return std::nullopt;
      if (Significant == 0 && D == 0) continue; // leading zeros do not count
      if (++Significant > 8) return std::nullopt;
      Value = (Value << 4) | std::uint32_t(D);
    }
    return std::int32_t(Value); // two's complement: $FFFFFFFF is -1
  }

  bool Negative = false;
  if (S[i] == '+' || S[i] == '-') {
    Negative = S[i] == '-';
    ++i;
  }
  if (i == n) return std::nullopt;
  std::int64_t Value = 0;
  for (; i < n; ++i) {
    if (S[i] < '0' || S[i] > '9') return std::nullopt;
    Value = Value * 10 + (S[i] - '0');
    if (Value > std::int64_t(2147483648)) return std::nullopt;
  }
  if (Negative) Value = -Value;
  if (Value > 2147483647) return std::nullopt;
  return std::int32_t(Value);
}

void TextToRect(const std::string& T, TRect& R) {
  TStrs Parts;
  SplitText(T, ",", Parts);
  TRect Result{0, 0, 0, 0};
  if (Parts.size() >= 4) {
    std::int32_t V[4];
    bool Ok = true;
    for (int k = 0; k < 4 && Ok; ++k) {
      const auto Field = StrToInt32(Parts[std::size_t(k)]);
      if (Field)
        V[k] = *Field;
      else
        Ok = false;
    }
    if (Ok) Result = TRect{V[0], V[1], V[2], V[3]};
  }
  R = Result;
}

void RectToText(const TRect& R, std::string& S) {
  S = std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
      std::to_string(R.Bottom);
}

namespace {

// Decimal digits of V at P; returns the end.
inline char* PutNumber(char* P, std::int64_t V) {
  return std::to_chars(P, P + 20, V).ptr;
}

} // namespace

void AppendResultText(const TRects& Hits, std::string& ResultText) {
  if (Hits.empty()) return;
  // Four numbers of at most 11 characters each, three commas and a separator a hit: all hits are
  // written into one buffer sized once, then cut to what was written.
  constexpr std::size_t MaxPerHit = 4 * 11 + 4;
  const std::size_t Old = ResultText.size();
  ResultText.resize(Old + Hits.size() * MaxPerHit);
  char* P = ResultText.data() + Old;
  for (std::size_t i = 0; i < Hits.size(); ++i) {
    const TRect& H = Hits[i];
    // Differences in 64 bits: a record with huge edges must not overflow.
    const std::int64_t w = std::llabs(std::int64_t(H.Right) - H.Left);
    const std::int64_t h = std::llabs(std::int64_t(H.Bottom) - H.Top);
    if (i > 0) *P++ = ';';
    P = PutNumber(P, H.Left);
    *P++ = ',';
    P = PutNumber(P, H.Bottom);
    *P++ = ',';
    P = PutNumber(P, w);
    *P++ = ',';
    P = PutNumber(P, h);
  }
  ResultText.resize(std::size_t(P - ResultText.data()));
}

TRects ResultTextToEdgeRects(const std::string& ResultText) {
  TRects Result;
  TStrs Pieces, Fields;
  SplitText(ResultText, ";", Pieces);
  for (const std::string& Piece : Pieces) {
    SplitText(Piece, ",", Fields);
    if (Fields.size() < 4) continue;
    std::int64_t V[4];
    bool Ok = true;
    for (int k = 0; k < 4 && Ok; ++k) {
      const auto Field = StrToInt32(Fields[std::size_t(k)]);
      if (Field)
        V[k] = *Field;
      else
        Ok = false;
    }
    if (!Ok) continue;
    const std::int64_t Right = V[0] + V[2], Bottom = V[1] + V[3];
    if (Right < INT32_MIN || Right > INT32_MAX || Bottom < INT32_MIN || Bottom > INT32_MAX)
      continue;
    Result.push_back(
        TRect{std::int32_t(V[0]), std::int32_t(V[1]), std::int32_t(Right), std::int32_t(Bottom)});
  }
  return Result;
}

} // namespace funcs
