// brevant-find: the engine for scripts.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "texts.h"
#include "types.h"

namespace cli {

// Runs the command line (arguments without the program name); writes the result to Out and
// messages to Err. Returns the exit code: 0 found, 1 not found, 2 usage error or bad input.
int Run(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err);

inline constexpr int ExitFound = 0;
inline constexpr int ExitNotFound = 1;
inline constexpr int ExitError = 2;

enum class TMode { Help, Image, Text };
enum class TSource { Screen, File, Clipboard };

// What the command line asks for.
struct TOptions {
  TMode Mode = TMode::Help;
  std::string Subject;               // the pattern file (image) or the text to find (text)
  funcs::TFontSettings FontSettings; // text: what --font says
  TSource Source = TSource::Screen;
  std::string InFile;
  std::string RectText; // handed to TextToRect as it is
  bool First = false;
  bool Transparent = false;
  funcs::TColorTriple TransColor{0, 0, 0};
};

// The arguments into Options; false with a one-line message (no prefix) in Error.
bool ParseArgs(const std::vector<std::string>& Args, TOptions& Options, std::string& Error);

// The --help text, several lines, ending with a newline.
std::string UsageText();

// True when the source can only be read on an X11 session.
bool NeedsX11(const TOptions& Options);

} // namespace cli
