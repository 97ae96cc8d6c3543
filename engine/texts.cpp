/*
 * Reads and writes the engine's text forms: rectangles, hit lists, colours and font settings
 * strings. SplitText cuts a text into pieces, StrToInt32, ParseByte or ParseSize converts the
 * numeric ones, and the caller decides what a bad piece means. Lenient readers call SplitText
 * directly and so overlook one trailing separator; strict ones go through SplitAll, which makes it
 * count as an extra empty field. The strict readers fill local values first and assign their
 * results only once everything has passed. Nothing is shared between calls except constant tables.
 */
#include "texts.h"

#include <charconv>
#include <cstdlib>

namespace funcs {

// S is a copy, so a caller may pass an element of Parts although Parts is cleared first. Sep is a
// reference and must not live in Parts.
void SplitText(std::string S, const std::string& Sep, TStrs& Parts) {
  Parts.clear();
  std::size_t Pos = 0; // what remains of S starts here
  // Searching for an empty string succeeds at Pos itself and would never move Pos forward, so the
  // loop must not run for it.
  if (!Sep.empty()) {
    while (Pos < S.size()) {
      const std::size_t At = S.find(Sep, Pos);
      if (At == std::string::npos) break;
      // Two separators in a row make At equal Pos, which stores an empty piece.
      Parts.push_back(S.substr(Pos, At - Pos));
      Pos = At + Sep.size();
    }
  }
  if (Pos < S.size()) Parts.push_back(S.substr(Pos));
}

namespace {

// Every piece between the separators, a trailing empty one included ("a," gives "a" and "").
TStrs SplitAll(const std::string& S, char Sep) {
  TStrs Parts;
  // The added separator closes the last piece, so SplitText keeps it even when empty. An empty S
  // therefore gives one empty piece, never an empty list, and TextToFontSettings relies on that
  // when it reads Fields[0].
  SplitText(S + Sep, std::string(1, Sep), Parts);
  return Parts;
}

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
  // A sign is not looked for here, so "-$1" goes on to the decimal branch and fails there at the
  // "$".
  if (S[i] == '$' || S[i] == 'x' || S[i] == 'X')
    HexStart = i + 1;
  else if (S[i] == '0' && i + 1 < n && (S[i + 1] == 'x' || S[i + 1] == 'X'))
    HexStart = i + 2;
  if (HexStart != std::string::npos) {
    // A prefix alone is no number, while "$0" is 0.
    if (HexStart == n) return std::nullopt;
    std::uint32_t Value = 0;
    int Significant = 0;
    for (std::size_t j = HexStart; j < n; ++j) {
      const int D = HexDigit(S[j]);
      if (D < 0) return std::nullopt;
      if (Significant == 0 && D == 0) continue; // leading zeros do not count
      // Eight digits fill the 32 bits; a ninth would push the top one out. "$000000001" still
      // passes, with one significant digit.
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
    // Checked after each digit, so Value never grows enough to overflow 64 bits. 2147483648 itself
    // must pass here, because with a minus sign it is the smallest 32-bit value.
    if (Value > std::int64_t(2147483648)) return std::nullopt;
  }
  if (Negative) Value = -Value;
  // Stops 2147483648 without a minus sign, the one value the loop lets through that does not fit.
  if (Value > 2147483647) return std::nullopt;
  return std::int32_t(Value);
}

void TextToRect(const std::string& T, TRect& R) {
  TStrs Parts;
  SplitText(T, ",", Parts);
  TRect Result{0, 0, 0, 0};
  // Only the first four pieces are converted, so "1,2,3,4,x" still gives 1, 2, 3, 4.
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
    // V is completely set only when Ok held to the end; otherwise R gets the zero rectangle and
    // loses what it held.
    if (Ok) Result = TRect{V[0], V[1], V[2], V[3]};
  }
  R = Result;
}

bool ReadRectText(const std::string& T, TRect& R) {
  // A trailing comma counts here: "1,2,3,4," has five fields and is refused, though TextToRect
  // takes it.
  const TStrs Parts = SplitAll(T, ',');
  if (Parts.size() != 4) return false;
  std::int32_t V[4];
  for (std::size_t k = 0; k < 4; ++k) {
    const auto Field = StrToInt32(Parts[k]);
    if (!Field) return false;
    V[k] = *Field;
  }
  if (V[2] < 0 || V[3] < 0) return false;
  R = TRect{V[0], V[1], V[2], V[3]};
  return true;
}

// Writes the four fields as they stand, without turning edges into sizes, so TextToRect reads back
// the same rectangle.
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
  // Taken after the resize, which may move the buffer.
  char* P = ResultText.data() + Old;
  for (std::size_t i = 0; i < Hits.size(); ++i) {
    // A hit of Left 10, Top 25, Right 40, Bottom 20 is written as "10,20,30,5": y comes from
    // Bottom, and the height is the distance between Bottom and Top.
    const TRect& H = Hits[i];
    // Differences in 64 bits: a record with huge edges must not overflow.
    const std::int64_t w = std::llabs(std::int64_t(H.Right) - H.Left);
    const std::int64_t h = std::llabs(std::int64_t(H.Bottom) - H.Top);
    if (i > 0) *P++ = ';';
    P = PutNumber(P, H.Left);
    *P++ = ',';
    P = PutNumber(P, H.Bottom);
    *P++ = ',';
    // The widest case, from -2147483648 to 2147483647, is 4294967295: ten digits, within the 11
    // allowed for.
    P = PutNumber(P, w);
    *P++ = ',';
    P = PutNumber(P, h);
  }
  ResultText.resize(std::size_t(P - ResultText.data()));
}

// Splits twice, into pieces and then fields, and turns sizes into edges: "10,20,30,5" becomes Left
// 10, Top 20, Right 40, Bottom 25. Since bad pieces are dropped, an index in the result need not
// match the piece's place in the text.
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
    // V holds 64-bit values so that these sums cannot wrap before the range test below.
    const std::int64_t Right = V[0] + V[2], Bottom = V[1] + V[3];
    if (Right < INT32_MIN || Right > INT32_MAX || Bottom < INT32_MIN || Bottom > INT32_MAX)
      continue;
    Result.push_back(
        TRect{std::int32_t(V[0]), std::int32_t(V[1]), std::int32_t(Right), std::int32_t(Bottom)});
  }
  return Result;
}

namespace {

bool IsDigit(char C) {
  return C >= '0' && C <= '9';
}

std::optional<std::uint8_t> ParseByte(const std::string& S) {
  if (S.empty()) return std::nullopt;
  unsigned Value = 0;
  for (char C : S) {
    if (!IsDigit(C)) return std::nullopt;
    Value = Value * 10 + unsigned(C - '0');
    // Tested at each digit, so a long run of digits cannot wrap Value back into range.
    if (Value > 255) return std::nullopt;
  }
  return std::uint8_t(Value);
}

// An optional sign and decimal digits within 32 bits, blanks around them allowed: the size box
// reads its text so, and Get font copies that text as typed.
std::optional<std::int32_t> ParseSize(std::string S) {
  const auto Blank = [](char C) { return C == ' ' || C == '\t'; };
  // With the trailing blanks gone, the digit loop can demand a digit at every place up to the end.
  // A blank between sign and digits is still refused.
  while (!S.empty() && Blank(S.back()))
    S.pop_back();
  std::size_t I = 0;
  while (I < S.size() && Blank(S[I]))
    ++I;
  bool Negative = false;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) Negative = S[I++] == '-';
  // Catches an empty or blank text as well as a lone sign.
  if (I == S.size()) return std::nullopt;
  std::int64_t Value = 0;
  for (; I < S.size(); ++I) {
    if (!IsDigit(S[I])) return std::nullopt;
    Value = Value * 10 + (S[I] - '0');
    // One more than INT32_MAX is let through for the sake of -2147483648; the test after the loop
    // refuses it without the minus.
    if (Value > std::int64_t(INT32_MAX) + 1) return std::nullopt;
  }
  if (Negative) Value = -Value;
  if (Value > INT32_MAX || Value < INT32_MIN) return std::nullopt;
  return std::int32_t(Value);
}

bool EqualsNoCase(const std::string& A, const char* B) {
  // Folds ASCII letters only, so the result does not depend on the locale.
  const auto Lower = [](char C) { return (C >= 'A' && C <= 'Z') ? char(C - 'A' + 'a') : C; };
  std::size_t I = 0;
  for (; I < A.size() && B[I]; ++I)
    if (Lower(A[I]) != Lower(B[I])) return false;
  // Both must end together: neither "Bol" nor "Boldly" equals "Bold".
  return I == A.size() && !B[I];
}

// One table serves both ways: FontSettingsToText writes these words and ApplyWord looks them up,
// so the spellings cannot drift apart.
struct TStyleWord {
  const char* Word;
  std::uint8_t Bit;
};

// In the order Get font writes them.
constexpr TStyleWord StyleWords[] = {
    {"Bold", fsBold}, {"Italic", fsItalic}, {"Underline", fsUnderline}, {"StrikeOut", fsStrikeOut}};

// A word after the colour, applied to Settings; false when it is no word of the string (Error
// empty) or a rendering word with a bad value (Error says why).
bool ApplyWord(const std::string& Word, TFontSettings& Settings, std::string& Error) {
  // TextToFontSettings tells an unknown word from a bad value by whether Error is empty, so an old
  // message must not stay.
  Error.clear();
  for (const auto& W : StyleWords)
    if (EqualsNoCase(Word, W.Word)) {
      Settings.Font.Style |= W.Bit;
      return true;
    }
  return ApplyRenderingWord(Word, Settings.Rendering, Error);
}

// Control characters in a field would break a one-line message.
std::string Quoted(std::string S) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 letters
  // would turn into "?".
  for (char& C : S)
    if (static_cast<unsigned char>(C) < 0x20 || C == 0x7F) C = '?';
  return "'" + S + "'";
}

// Returns false in every case, so that a reader can fill Error and leave in one statement.
bool Fail(TFontSettingsError& Error, TFontField Field, const std::string& Text,
          const std::string& Message) {
  Error.Field = Field;
  Error.Text = Text;
  Error.Message = "bad font string: " + Message;
  return false;
}

} // namespace

bool TextToRgb(const std::string& S, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B) {
  const TStrs Parts = SplitAll(S, ',');
  if (Parts.size() != 3) return false;
  // All three are parsed before any output is assigned, which keeps R, G and B unchanged on
  // failure.
  const auto PR = ParseByte(Parts[0]), PG = ParseByte(Parts[1]), PB = ParseByte(Parts[2]);
  if (!PR || !PG || !PB) return false;
  R = *PR;
  G = *PG;
  B = *PB;
  return true;
}

// The face and SizeText are written without escaping, so a ';' in either would shift the fields
// when read back. The colour goes out lowest byte first, 0xC86432 as "50,100,200", and its flag
// bits are left out.
std::string FontSettingsToText(const TFontSettings& Settings, const std::string& SizeText) {
  const TSFont& F = Settings.Font;
  std::string S = F.Name + ';' + SizeText + ';' + std::to_string(F.Color & 0xFF) + ',' +
                  std::to_string((F.Color >> 8) & 0xFF) + ',' +
                  std::to_string((F.Color >> 16) & 0xFF) + ';';
  for (const auto& W : StyleWords)
    if (F.Style & W.Bit) S += std::string(W.Word) + ';';
  return S + RenderingWords(Settings.Rendering);
}

std::string FontSettingsToText(const TFontSettings& Settings) {
  const std::string Exact = ExactSizeText(Settings.Rendering);
  // An exact size, when there is one, takes precedence over the whole points in Font.Size.
  return FontSettingsToText(Settings, Exact.empty() ? std::to_string(Settings.Font.Size) : Exact);
}

bool TextToSize(const std::string& Field, std::int32_t& Points, TTextRendering& Rendering,
                std::string& Error) {
  if (const auto Whole = ParseSize(Field)) {
    Points = *Whole;
    // An old exact size must be cleared, or it would win over Points when the settings are written
    // again.
    Rendering.Points = 0;
    Rendering.Pixels = 0;
    return true;
  }
  const auto Exact = ParseExactSize(Field);
  // Two different failures: a text that is no size at all gets the message made here, while one
  // recognised as an exact size but refused brings its own.
  if (!Exact) {
    Error = "size " + Quoted(Field) + " is not a number";
    return false;
  }
  if (!Exact->Error.empty()) {
    Error = Exact->Error;
    return false;
  }
  Points = Exact->WholePoints;
  Rendering.Points = Exact->Points;
  Rendering.Pixels = Exact->Pixels;
  return true;
}

// Fields are checked from left to right and the first bad one is reported. Everything is gathered
// in locals, and Settings is assigned only at the end.
bool TextToFontSettings(const std::string& S, TFontSettings& Settings, TFontSettingsError& Error) {
  const TStrs Fields = SplitAll(S, ';');
  if (Fields[0].empty()) return Fail(Error, TFontField::Face, "", "face is empty");
  if (Fields.size() < 2 || Fields[1].empty())
    return Fail(Error, TFontField::Size, "", "size is missing");
  std::int32_t Size = 0;
  TTextRendering Rendering;
  std::string SizeError;
  if (!TextToSize(Fields[1], Size, Rendering, SizeError))
    return Fail(Error, TFontField::Size, Fields[1], SizeError);
  if (Fields.size() < 3 || Fields[2].empty())
    return Fail(Error, TFontField::Colour, "", "colour is missing");
  std::uint8_t R = 0, G = 0, B = 0;
  if (!TextToRgb(Fields[2], R, G, B))
    return Fail(Error, TFontField::Colour, Fields[2],
                "colour " + Quoted(Fields[2]) + " is not R,G,B with each 0..255");

  TFontSettings Result;
  // Packs the bytes as FontSettingsToText unpacks them, with the flag bits 0. The style starts
  // empty and the words below add to it.
  Result.Font = TSFont{Fields[0], Size, TColor(R) | (TColor(G) << 8) | (TColor(B) << 16), 0};
  Result.Rendering = Rendering;
  // With no words and no final ';' there are exactly three fields, and the loop does not run.
  for (std::size_t I = 3; I < Fields.size(); ++I) {
    const std::string& Word = Fields[I];
    if (Word.empty()) {
      // The ';' that ends the string leaves one empty piece; an empty one inside is a slip.
      if (I + 1 == Fields.size()) break;
      return Fail(Error, TFontField::Word, "", "empty style (two ';' in a row)");
    }
    std::string WordError;
    if (!ApplyWord(Word, Result, WordError)) {
      // A message means a rendering word with a bad value; no message means that nothing knew the
      // word.
      if (!WordError.empty()) return Fail(Error, TFontField::Word, Word, WordError);
      return Fail(Error, TFontField::Word, Word,
                  "unknown style " + Quoted(Word) +
                      " (Bold, Italic, Underline or StrikeOut, or a rendering word: " +
                      RenderingWordList + ")");
    }
  }
  Settings = std::move(Result);
  return true;
}

} // namespace funcs
