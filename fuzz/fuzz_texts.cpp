// The text parsers on arbitrary bytes: rectangle texts, result texts, the splitter, integers,
// font settings strings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "texts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string S(reinterpret_cast<const char*>(Data), Size);

  funcs::TRect R{1, 2, 3, 4};
  funcs::TextToRect(S, R);
  std::string Back;
  funcs::RectToText(R, Back);
  funcs::TRect Again{};
  funcs::TextToRect(Back, Again);
  if (!(Again == R)) __builtin_trap(); // what RectToText writes must read back

  // What the strict reader takes, the lenient one reads the same.
  funcs::TRect Strict{5, 6, 7, 8};
  if (funcs::ReadRectText(S, Strict)) {
    funcs::TRect Lenient{};
    funcs::TextToRect(S, Lenient);
    if (!(Lenient == Strict) || Strict.Right < 0 || Strict.Bottom < 0) __builtin_trap();
  } else if (!(Strict == funcs::TRect{5, 6, 7, 8})) {
    __builtin_trap();
  }

  (void)funcs::StrToInt32(S);

  // The first byte picks a separator out of the rest, so multi-byte separators get exercised.
  funcs::TStrs Parts;
  if (Size > 0) {
    const std::size_t SepLen = Data[0] % 4;
    const std::string Rest = S.substr(1);
    const std::string Sep = Rest.substr(0, SepLen);
    funcs::SplitText(Rest, Sep, Parts);
    std::size_t Total = 0;
    for (const auto& P : Parts)
      Total += P.size();
    if (Total > Rest.size()) __builtin_trap();
  }

  const funcs::TRects Edges = funcs::ResultTextToEdgeRects(S);
  std::string Text;
  funcs::TRects Hits;
  for (const auto& E : Edges)
    Hits.push_back(funcs::TRect{E.Left, E.Bottom, E.Right, E.Top});
  funcs::AppendResultText(Hits, Text);

  // A font settings string that reads, written again, reads back the same; a refused one names
  // a field and leaves the settings alone.
  funcs::TFontSettings Settings, Reread;
  funcs::TFontSettingsError Error;
  if (funcs::TextToFontSettings(S, Settings, Error)) {
    if (!funcs::TextToFontSettings(funcs::FontSettingsToText(Settings), Reread, Error) ||
        !(Reread == Settings))
      __builtin_trap();
  } else {
    if (!(Settings == funcs::TFontSettings{}) || !Error.Message.starts_with("bad font string: ") ||
        Error.Message.find('\n') != std::string::npos)
      __builtin_trap();
  }
  return 0;
}
