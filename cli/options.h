// brevant-find's command line: what it asks for, and its help and version texts.
#pragma once

#include <string>
#include <vector>

#include "texts.h"
#include "types.h"

namespace cli {

enum class TMode { Help, Version, Image, Text };
enum class TSource { Screen, File, Clipboard };
// How the hits are printed: text is one line of rectangle texts joined by ';', lines one hit
// a line, json an array of objects.
enum class TFormat { Text, Lines, Json };

// What the command line asks for.
struct TOptions {
  TMode Mode = TMode::Help;
  std::string Subject;               // the pattern file (image) or the text to find (text)
  funcs::TFontSettings FontSettings; // text: what --font says
  TSource Source = TSource::Screen;
  std::string InFile;
  std::string RectText; // a checked rectangle text, handed to TextToRect; empty: everything
  bool First = false;
  bool Transparent = false;
  funcs::TColorTriple TransColor{0, 0, 0};
  TFormat Format = TFormat::Text;
  bool Center = false; // report each hit's centre point
  std::size_t Max = 0; // at most this many hits; 0: all
  // Text: Auto tries the toolkits' renderings in turn (AutoRenderings); ShowMatch prints the
  // font settings string that found the text; Dpi turns points into pixels (0: the screen's;
  // 96 with --in unless --dpi says otherwise).
  bool MatchAuto = false;
  bool ShowMatch = false;
  double Dpi = 0;
};

// A file name that means standard input.
inline constexpr const char* StdinName = "-";

// The arguments into Options; false with a one-line message (no prefix) in Error.
bool ParseArgs(const std::vector<std::string>& Args, TOptions& Options, std::string& Error);

// The --help text, several lines within 80 columns, ending with a newline.
std::string UsageText();
// The --version line, ending with a newline.
std::string VersionText();

// True when the source can only be read on an X11 session.
bool NeedsX11(const TOptions& Options);

// How many hits to report at most: 0 for all.
std::size_t HitLimit(const TOptions& Options);

} // namespace cli
