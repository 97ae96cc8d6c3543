// The engine's operations that need the clipboard, text drawing or the screen.
#pragma once

#include <string>

#include "fastdib.h"
#include "text_rendering.h"
#include "textfont.h"
#include "types.h"

namespace platform {
class TBitmap;
}

namespace funcs {

bool FindImage(const std::string& PatternFile, bool FirstOnly, bool Transparent,
               TColorTriple TransColor, const std::string& RectText, std::string& ResultText);
bool FindText(const std::string& Text, const TSFont& Font, bool FirstOnly,
              const std::string& RectText, std::string& ResultText);
bool FindRenderedText(const TFastDIB& Haystack, const TSFont& Font, bool FirstOnly,
                      const std::string& Text, TRect SearchRect, TRects& Rects);
// The text drawn in the look's rendering (each of its pen phases) and searched by its coverage
// within the rendering's tolerance, only where it can be seen. The TSFont forms above are the
// plain rendering at the screen's DPI.
bool FindRenderedText(const TFastDIB& Haystack, const platform::TTextLook& Look, bool FirstOnly,
                      const std::string& Text, TRect SearchRect, TRects& Rects);
bool FindText(const std::string& Text, const platform::TTextLook& Look, bool FirstOnly,
              const std::string& RectText, std::string& ResultText);
bool FindTextIn(const TFastDIB& Haystack, const std::string& Text, const platform::TTextLook& Look,
                bool FirstOnly, const std::string& RectText, std::string& ResultText);
// Auto: the renderings of AutoRenderings() in turn, with the look's size and explicit tolerance;
// the hits of the first that finds any, and that rendering in Matched.
bool FindTextAutoIn(const TFastDIB& Haystack, const std::string& Text,
                    const platform::TTextLook& Look, bool FirstOnly, const std::string& RectText,
                    std::string& ResultText, TTextRendering& Matched);
bool FindTextAuto(const std::string& Text, const platform::TTextLook& Look, bool FirstOnly,
                  const std::string& RectText, std::string& ResultText, TTextRendering& Matched);
// The colour the text is drawn on and that the search ignores: clWhite for exactly clFuchsia
// (all 32 bits compared), clFuchsia for every other colour.
TColor TextBackgroundColor(TColor TextColor);

// FindImage on a haystack the caller already holds (the command line's path).
bool FindImageIn(const TFastDIB& Haystack, const std::string& PatternFile, bool FirstOnly,
                 bool Transparent, TColorTriple TransColor, const std::string& RectText,
                 std::string& ResultText);
// The search of a pattern the caller already holds, in the rectangle text's window, hits
// appended to ResultText as rectangle texts (emptied when there is none).
bool FindPatternIn(const TFastDIB& Haystack, const TFastDIB& Pattern, bool FirstOnly,
                   bool Transparent, TColorTriple TransColor, const std::string& RectText,
                   std::string& ResultText);
// FindText on a haystack the caller already holds.
bool FindTextIn(const TFastDIB& Haystack, const std::string& Text, const TSFont& Font,
                bool FirstOnly, const std::string& RectText, std::string& ResultText);

// What a capture of the window in front got, for the user to be told.
struct TCaptureResult {
  // False: the window in front could not be known (a Wayland program's); the whole screen was
  // taken instead.
  bool WindowKnown = true;
  // X11 read it on a Wayland desktop without the screenshot portal: other programs' windows
  // in it are black.
  bool OnlyX11Windows = false;
};
TCaptureResult CaptureActiveWindow(platform::TBitmap& B);
TCaptureResult CopyActiveWindowToClipboard();

} // namespace funcs
