#include <filesystem>
#include <system_error>

#include "find.h"
#include "matcher.h"
#include "texts.h"

namespace funcs {

bool FindImage(const std::string& PatternFile, bool FirstOnly, bool Transparent,
               TColorTriple TransColor, const std::string& RectText, std::string& ResultText) {
  // The haystack is read before the pattern file is looked at.
  TFastDIB Haystack;
  Haystack.ReadClipboardDib();
  return FindImageIn(Haystack, PatternFile, FirstOnly, Transparent, TransColor, RectText,
                     ResultText);
}

bool FindImageIn(const TFastDIB& Haystack, const std::string& PatternFile, bool FirstOnly,
                 bool Transparent, TColorTriple TransColor, const std::string& RectText,
                 std::string& ResultText) {
  std::error_code Error;
  if (!PatternFile.empty() && std::filesystem::exists(PatternFile, Error)) {
    TFastDIB Pattern;
    try {
      Pattern.ReadBmpFile(PatternFile);
    } catch (const EBitmapError&) {
      // An empty work file (no pattern) or one that is no bitmap: nothing to look for.
      // Failures to open or read the file are not caught here.
      ResultText.clear();
      return false;
    }
    return FindPatternIn(Haystack, Pattern, FirstOnly, Transparent, TransColor, RectText,
                         ResultText);
  }
  ResultText.clear();
  return false;
}

bool FindPatternIn(const TFastDIB& Haystack, const TFastDIB& Pattern, bool FirstOnly,
                   bool Transparent, TColorTriple TransColor, const std::string& RectText,
                   std::string& ResultText) {
  TRect SearchRect;
  TextToRect(RectText, SearchRect);
  TRects Hits;
  const bool Found =
      FindPattern(Haystack, Pattern, FirstOnly, Transparent, TransColor, SearchRect, Hits);
  if (Found)
    AppendResultText(Hits, ResultText);
  else
    ResultText.clear();
  return Found;
}

} // namespace funcs
