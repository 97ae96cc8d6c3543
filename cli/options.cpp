/*
 * Turns the argument list into a checked TOptions and supplies the help and version texts.
 * ParseArgs first looks for a help or version request, then walks the arguments once: flags and
 * the picture source go straight into the result, while the other values and the positional
 * arguments wait in a TRaw. Complete reads the TRaw afterwards, since the command decides which
 * values are allowed, and for a text search CompleteRendering lays its options over the parsed
 * font string. A failing step returns false with a message in Error, and the caller's options are
 * replaced only on success.
 */
#include "options.h"

#include <optional>
#include <string_view>
#include <utility>

#include "brevant_version.h"
#include "colors.h"
#include "messages.h"

namespace cli {

namespace {

// The options that take a value, "--name=value" or "--name value", and those that do not.
enum class TOption {
  // The order matters: TRaw::Values is indexed by these numbers and ends at Max, so an option that
  // keeps its value there has to stand at or before Max.
  Rect,
  Transparent,
  In,
  Font,
  Format,
  Match,
  Dpi,
  Tolerance,
  Max,
  First,
  Screen,
  Clipboard,
  Center,
  ShowMatch
};

struct TOptionName {
  std::string_view Name;
  TOption Option;
  bool TakesValue;
};

// A row with true has its value stored in TRaw::Values, except --in, which goes to SetSource. A
// row with false needs its own case in ParseArgs's switch, or the option would be accepted and do
// nothing.
constexpr TOptionName OptionNames[] = {{"--rect", TOption::Rect, true},
                                       {"--transparent", TOption::Transparent, true},
                                       {"--in", TOption::In, true},
                                       {"--font", TOption::Font, true},
                                       {"--format", TOption::Format, true},
                                       {"--match", TOption::Match, true},
                                       {"--dpi", TOption::Dpi, true},
                                       {"--tolerance", TOption::Tolerance, true},
                                       {"--max", TOption::Max, true},
                                       {"--show-match", TOption::ShowMatch, false},
                                       {"--first", TOption::First, false},
                                       {"--screen", TOption::Screen, false},
                                       {"--clipboard", TOption::Clipboard, false},
                                       {"--center", TOption::Center, false}};

// Matches the whole name, case included, with no abbreviations. The result points into the
// constant table, so it stays valid; null means an unknown option.
const TOptionName* FindOption(std::string_view Name) {
  for (const auto& O : OptionNames)
    if (O.Name == Name) return &O;
  return nullptr;
}

// What the loop collects before the values are checked.
struct TRaw {
  std::vector<std::string> Positional;
  // Tells an explicit source from the default: Source starts as Screen, so without this flag a
  // first --in would look like a clash with --screen.
  bool SourceGiven = false;
  // The value options that may come once, by their place in TOption.
  std::optional<std::string> Values[int(TOption::Max) + 1];
};

std::string SourceClash() {
  return Fill(QCoreApplication::translate("brevant-find",
                                          "give only one of --in, --screen and --clipboard"));
}

// Repeating the same source is accepted, a different one is not: "--in a.bmp --in a.bmp" passes,
// "--in a.bmp --in b.bmp" fails. File names are compared as text, so two spellings of one path
// clash.
bool SetSource(TOptions& Result, TRaw& Raw, TSource Source, const std::string& File,
               std::string& Error) {
  if (Raw.SourceGiven && !(Result.Source == Source && Result.InFile == File)) {
    Error = SourceClash();
    return false;
  }
  Raw.SourceGiven = true;
  Result.Source = Source;
  Result.InFile = File;
  return true;
}

// Case matters here, unlike in --match. Format keeps its old value when the text is none of the
// three.
bool ParseFormat(const std::string& Text, TFormat& Format) {
  if (Text == "text")
    Format = TFormat::Text;
  else if (Text == "lines")
    Format = TFormat::Lines;
  else if (Text == "json")
    Format = TFormat::Json;
  else
    return false;
  return true;
}

// A whole number from 1 up; a count beyond what any picture holds is as good as all.
bool ParseMax(const std::string& Text, std::size_t& Max) {
  // At most 18 digits, leading zeros included, keep Value below 10^18, so the multiplication below
  // cannot overflow a 64-bit size_t.
  if (Text.empty() || Text.size() > 18) return false;
  std::size_t Value = 0;
  for (char C : Text) {
    if (C < '0' || C > '9') return false;
    Value = Value * 10 + std::size_t(C - '0');
  }
  // Zero is refused because TOptions uses a Max of 0 for "all hits".
  if (Value == 0) return false;
  Max = Value;
  return true;
}

// Folds only A to Z, so the answer does not depend on the locale; other bytes have to be equal.
bool EqualsNoCase(std::string_view A, std::string_view B) {
  const auto Lower = [](char C) { return (C >= 'A' && C <= 'Z') ? char(C - 'A' + 'a') : C; };
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I)
    if (Lower(A[I]) != Lower(B[I])) return false;
  return true;
}

// Decimal digits with at most one '.' (Whole: none), within Min..Max; nothing else.
std::optional<double> ParseNumber(const std::string& S, double Min, double Max, bool Whole) {
  // A lone "." has no digit and would make std::stod throw; with it and the empty string gone,
  // whatever passes the checks below holds at least one digit. ".5" and "5." are accepted when
  // Whole is false.
  if (S.empty() || S.size() > 12 || S == ".") return std::nullopt;
  int Dots = 0;
  for (char C : S) {
    if (C == '.')
      ++Dots;
    else if (C < '0' || C > '9')
      return std::nullopt;
  }
  // This has to come before the conversion, because std::stod stops quietly at a second dot:
  // "1.2.3" would be read as 1.2.
  if (Dots > (Whole ? 0 : 1)) return std::nullopt;
  const double Value = std::stod(S);
  if (!(Value >= Min && Value <= Max)) return std::nullopt;
  return Value;
}

// "auto" is put in front by hand because CompleteRendering handles it apart from the named
// renderings.
std::string RenderingNames() {
  std::string Names = "auto";
  for (const auto& N : funcs::NamedRenderings())
    Names += std::string(", ") + N.Name;
  return Names;
}

// A whole point size that no screen shows: the message (exact sizes are checked by the reader).
std::string SizeProblem(const funcs::TFontSettings& Settings, double Dpi) {
  const funcs::TTextRendering& R = Settings.Rendering;
  // A size given in Points or Pixels replaces the whole Font.Size, which then says nothing and
  // must not be judged.
  if (R.Points > 0 || R.Pixels > 0) return {};
  const std::int32_t Size = Settings.Font.Size;
  if (Size <= 0)
    return Fill(
        QCoreApplication::translate("brevant-find", "bad font string: size %1 is not above 0"),
        {std::to_string(Size)});
  // A point is 1/72 inch, so size 12 at 96 dpi gives 12 * 96 / 72 = 16 pixels. The same point size
  // can therefore pass at a low --dpi and fail at a high one. The product is computed in double,
  // so a huge Size cannot overflow.
  if (Size > funcs::MaxTextPoints || Size * Dpi / 72.0 > funcs::MaxTextPixels)
    return Fill(
        QCoreApplication::translate("brevant-find", "bad font string: size %1 is too large"),
        {std::to_string(Size)});
  return {};
}

// The text search's rendering options: --match, --tolerance and --dpi over the font string.
bool CompleteRendering(TRaw& Raw, TOptions& Result, std::string& Error) {
  // A reference into Result: the font string has already filled it, and the options below change
  // it in place. The order is match, tolerance, dpi, then the size check, which needs the final
  // dpi.
  funcs::TTextRendering& R = Result.FontSettings.Rendering;
  if (const auto& Match = Raw.Values[int(TOption::Match)]) {
    // A named rendering stands for the string's rendering words; its size and Tol= stay.
    if (EqualsNoCase(*Match, "auto")) {
      // Only the flag is set; the rendering read from the font string stays as it is.
      Result.MatchAuto = true;
    } else if (const auto* Named = funcs::FindNamedRendering(*Match)) {
      // Works on a copy so that the entry in the named table is not changed. Size and tolerance
      // come from the font string and are put back before the copy replaces R.
      funcs::TTextRendering Chosen = Named->Rendering;
      Chosen.Points = R.Points;
      Chosen.Pixels = R.Pixels;
      Chosen.Tolerance = R.Tolerance;
      R = Chosen;
    } else {
      Error = Fill(QCoreApplication::translate("brevant-find", "unknown --match %1 (%2)"),
                   {Quoted(*Match), RenderingNames()});
      return false;
    }
  }
  // Comes after --match, which carries the string's Tol= over, so that --tolerance has the last
  // word.
  if (const auto& Tolerance = Raw.Values[int(TOption::Tolerance)]) {
    const auto Value = ParseNumber(*Tolerance, 0, 255, true);
    if (!Value) {
      Error = Fill(QCoreApplication::translate(
                       "brevant-find", "bad --tolerance %1: want a whole number from 0 to 255"),
                   {Quoted(*Tolerance)});
      return false;
    }
    // The cast loses nothing: Whole has refused any fraction, and the value lies in 0..255.
    R.Tolerance = int(*Value);
  }
  if (const auto& Dpi = Raw.Values[int(TOption::Dpi)]) {
    // The limits are constants, but the message below and the --dpi help spell them out as 1 and
    // 2400, so a change has to reach all three places.
    const auto Value = ParseNumber(*Dpi, funcs::MinDpi, funcs::MaxDpi, false);
    if (!Value) {
      Error = Fill(
          QCoreApplication::translate("brevant-find", "bad --dpi %1: want a number from 1 to 2400"),
          {Quoted(*Dpi)});
      return false;
    }
    Result.Dpi = *Value;
  } else if (Result.Source == TSource::File) {
    // A file gives the same answer on every machine; the screen is this one's.
    Result.Dpi = 96;
  }
  // Without --dpi, a search of the screen or clipboard leaves Dpi at 0, meaning the screen's own;
  // the size check then reckons with 96.
  const std::string Problem = SizeProblem(Result.FontSettings, Result.Dpi > 0 ? Result.Dpi : 96);
  if (!Problem.empty()) {
    Error = Problem;
    return false;
  }
  return true;
}

// The checks that need the whole command line: the command, its subject, and the values.
bool Complete(TRaw& Raw, TOptions& Result, std::string& Error) {
  // Options are already taken out, so the command is the first positional argument and the subject
  // the second, wherever options stand between them: "--first image a.bmp" works.
  if (Raw.Positional.empty()) {
    Error = Fill(
        QCoreApplication::translate("brevant-find", "missing command: image or text (see --help)"));
    return false;
  }
  const std::string& Command = Raw.Positional[0];
  if (Command == "image") {
    Result.Mode = TMode::Image;
  } else if (Command == "text") {
    Result.Mode = TMode::Text;
  } else {
    Error = Fill(QCoreApplication::translate("brevant-find",
                                             "unknown command %1 (image or text; see --help)"),
                 {Quoted(Command)});
    return false;
  }
  if (Raw.Positional.size() < 2) {
    Error = Result.Mode == TMode::Image
                ? Fill(QCoreApplication::translate("brevant-find", "missing pattern file"))
                : Fill(QCoreApplication::translate("brevant-find", "missing text to find"));
    return false;
  }
  if (Raw.Positional.size() > 2) {
    Error = Fill(QCoreApplication::translate("brevant-find", "unexpected argument %1"),
                 {Quoted(Raw.Positional[2])});
    return false;
  }
  Result.Subject = Raw.Positional[1];

  const auto& Font = Raw.Values[int(TOption::Font)];
  const auto& Transparent = Raw.Values[int(TOption::Transparent)];
  if (Result.Mode == TMode::Image) {
    // These would have no effect on an image search, so they are refused rather than dropped
    // silently. Only the first pair names its type, which fixes the element type for the braced
    // ones after it.
    for (const auto& [Option, Name] : {std::pair{TOption::Font, "--font"},
                                       {TOption::Match, "--match"},
                                       {TOption::Dpi, "--dpi"},
                                       {TOption::Tolerance, "--tolerance"}})
      if (Raw.Values[int(Option)]) {
        Error =
            Fill(QCoreApplication::translate("brevant-find", "%1 is for text searches"), {Name});
        return false;
      }
    // Checked apart from the loop above because a flag has no slot in Values.
    if (Result.ShowMatch) {
      Error = Fill(QCoreApplication::translate("brevant-find", "%1 is for text searches"),
                   {"--show-match"});
      return false;
    }
    if (Transparent) {
      std::uint8_t R = 0, G = 0, B = 0;
      if (!funcs::TextToRgb(*Transparent, R, G, B)) {
        Error = Fill(QCoreApplication::translate(
                         "brevant-find", "bad --transparent %1: want R,G,B, three numbers 0..255"),
                     {Quoted(*Transparent)});
        return false;
      }
      Result.Transparent = true;
      Result.TransColor = funcs::MakeColorTriple(R, G, B);
    }
    // Standard input can be read to its end only once, so "image - --in -" cannot supply both
    // pictures. A text search has no such conflict, since its subject is the text itself.
    if (Result.Subject == StdinName && Result.Source == TSource::File &&
        Result.InFile == StdinName) {
      Error = Fill(QCoreApplication::translate(
          "brevant-find", "only one of the pattern and --in can be - (standard input)"));
      return false;
    }
  } else {
    if (Transparent) {
      Error = Fill(QCoreApplication::translate("brevant-find", "%1 is for image searches"),
                   {"--transparent"});
      return false;
    }
    if (!Font) {
      Error = Fill(QCoreApplication::translate("brevant-find",
                                               "text needs --font \"FACE;SIZE;R,G,B;STYLES\""));
      return false;
    }
    // The font string has to be parsed first: CompleteRendering starts from the size, rendering
    // words and tolerance it leaves in FontSettings.
    funcs::TFontSettingsError FontError;
    if (!funcs::TextToFontSettings(*Font, Result.FontSettings, FontError)) {
      Error = FontError.Message;
      return false;
    }
    if (!CompleteRendering(Raw, Result, Error)) return false;
  }

  if (const auto& Rect = Raw.Values[int(TOption::Rect)]) {
    // R serves only to check the text; what is kept is the text itself, as the user wrote it.
    funcs::TRect R;
    if (!funcs::ReadRectText(*Rect, R)) {
      Error = Fill(
          QCoreApplication::translate(
              "brevant-find", "bad --rect %1: want X,Y,W,H, four integers, W and H not negative"),
          {Quoted(*Rect)});
      return false;
    }
    Result.RectText = *Rect;
  }
  if (const auto& Format = Raw.Values[int(TOption::Format)]) {
    if (!ParseFormat(*Format, Result.Format)) {
      Error = Fill(
          QCoreApplication::translate("brevant-find", "bad --format %1: want text, lines or json"),
          {Quoted(*Format)});
      return false;
    }
  }
  // Without --max, Result.Max stays 0, which means all hits.
  if (const auto& Max = Raw.Values[int(TOption::Max)]) {
    if (!ParseMax(*Max, Result.Max)) {
      Error = Fill(QCoreApplication::translate("brevant-find",
                                               "bad --max %1: want a number of hits, 1 or more"),
                   {Quoted(*Max)});
      return false;
    }
  }
  return true;
}

} // namespace

bool ParseArgs(const std::vector<std::string>& Args, TOptions& Options, std::string& Error) {
  // "--help" or "--version" anywhere among the options wins over whatever else is wrong.
  for (const std::string& Arg : Args) {
    // What follows "--" is subject text, so "text --font F -- --help" searches for the word
    // "--help". Before it, even an option's value counts: "--font --help" shows the help.
    if (Arg == "--") break;
    if (Arg == "--help" || Arg == "-h" || Arg == "--version") {
      // Starts from the defaults, so nothing the caller had in Options survives beside the mode.
      Options = TOptions{};
      Options.Mode = Arg == "--version" ? TMode::Version : TMode::Help;
      return true;
    }
  }

  // Everything is gathered in a local result, so a failure halfway leaves the caller's Options
  // untouched.
  TOptions Result;
  TRaw Raw;
  bool OptionsEnd = false;
  for (std::size_t I = 0; I < Args.size(); ++I) {
    const std::string& Arg = Args[I];
    // The length test lets a lone "-" through as a positional argument, since it names standard
    // input; an empty argument goes the same way. A subject such as "-5" needs "--" before it, or
    // it is looked up as an option.
    if (OptionsEnd || Arg.size() < 2 || Arg[0] != '-') {
      Raw.Positional.push_back(Arg);
      continue;
    }
    if (Arg == "--") {
      OptionsEnd = true;
      continue;
    }
    // Only the first '=' separates, so "--font=a=b" gives the value "a=b". Without one, Eq is npos
    // and substr takes the whole argument.
    const auto Eq = Arg.find('=');
    const std::string Name = Arg.substr(0, Eq);
    const TOptionName* Option = FindOption(Name);
    if (!Option) {
      Error = Fill(QCoreApplication::translate("brevant-find", "unknown option %1 (see --help)"),
                   {Quoted(Arg)});
      return false;
    }
    if (!Option->TakesValue) {
      // Even an empty value, as in "--first=", is refused.
      if (Eq != std::string::npos) {
        Error = Fill(QCoreApplication::translate("brevant-find", "%1 takes no value"), {Name});
        return false;
      }
      switch (Option->Option) {
      case TOption::First:
        Result.First = true;
        break;
      case TOption::Center:
        Result.Center = true;
        break;
      case TOption::ShowMatch:
        Result.ShowMatch = true;
        break;
      case TOption::Screen:
      case TOption::Clipboard:
        // Neither source has a file, so the empty name makes a repeated --screen equal to the
        // first one in SetSource.
        if (!SetSource(Result, Raw,
                       Option->Option == TOption::Screen ? TSource::Screen : TSource::Clipboard, "",
                       Error))
          return false;
        break;
      default:
        break;
      }
      continue;
    }

    std::string Value;
    if (Eq != std::string::npos) {
      // The joined form takes anything, even nothing or a value starting with "--", which the
      // separate form below refuses.
      Value = Arg.substr(Eq + 1);
    } else {
      // "--rect --first" is a forgotten value, not a rectangle named "--first".
      if (I + 1 >= Args.size() || Args[I + 1].starts_with("--")) {
        Error = Fill(QCoreApplication::translate("brevant-find", "%1 needs a value"), {Name});
        return false;
      }
      // Steps past the value, so the loop does not meet it again as a positional argument.
      Value = Args[++I];
    }
    // Shares the clash rule with --screen and --clipboard instead of the "given twice" rule, so it
    // never fills its slot in Values.
    if (Option->Option == TOption::In) {
      if (!SetSource(Result, Raw, TSource::File, Value, Error)) return false;
      continue;
    }
    auto& Slot = Raw.Values[int(Option->Option)];
    // Refused even if both values are equal, as it would be unclear which one is meant to hold. An
    // empty value also fills the slot, so "--rect= --rect=0,0,5,5" counts as twice.
    if (Slot) {
      Error = Fill(QCoreApplication::translate("brevant-find", "%1 given twice"), {Name});
      return false;
    }
    Slot = Value;
  }

  // Has to wait for the end of the loop, because the command may come after the options it allows
  // or forbids.
  if (!Complete(Raw, Result, Error)) return false;
  Options = std::move(Result);
  return true;
}

namespace {

std::string RenderingHelp() {
  // Two columns deeper than the option descriptions in UsageText, which start after 27 characters.
  const std::string Indent(29, ' ');
  std::string S = Indent;
  for (const char C : Fill(QCoreApplication::translate(
           "brevant-find",
           "auto: each below in turn, the first that finds the\ntext wins, in this order:"))) {
    S += C;
    // A translation may break its lines elsewhere, so the indent follows each newline found rather
    // than fixed positions.
    if (C == '\n') S += Indent;
  }
  S += "\n" + Indent;
  std::size_t Column = Indent.size();
  const auto Auto = funcs::AutoRenderings();
  for (std::size_t I = 0; I < Auto.size(); ++I) {
    // The comma is part of the name, so it is counted in the width and never starts a line.
    const std::string Name = funcs::RenderingName(Auto[I]) + (I + 1 < Auto.size() ? "," : "");
    // The 1 is the space before the name: at column 70 a name of 9 characters ends at 80 and fits,
    // one of 10 moves to the next line.
    if (Column + Name.size() + 1 > 80) {
      S += "\n" + Indent;
      Column = Indent.size();
    } else if (I > 0) {
      S += ' ';
      ++Column;
    }
    S += Name;
    Column += Name.size();
  }
  S += "\n";
  for (const auto& N : funcs::NamedRenderings()) {
    std::string Name = N.Name;
    // Pads the name so that the descriptions line up. A name has to stay under 13 characters: at
    // 13 it would touch its description, and a longer one would be cut.
    Name.resize(13, ' ');
    S += Indent + Name + N.Description + "\n";
  }
  return S;
}

} // namespace

// Built in three parts so that the renderings listed under --match come from the same tables the
// parser uses. Each part ends with a newline, which the next one relies on.
std::string UsageText() {
  return Fill(QCoreApplication::translate(
             "brevant-find",
             "Usage:\n"
             "  brevant-find image PATTERN.bmp [SOURCE] [OPTION]...\n"
             "  brevant-find text TEXT --font \"FACE;SIZE;R,G,B;STYLES\" [SOURCE] [OPTION]...\n"
             "  brevant-find --help | --version\n"
             "Search a picture for an image pattern, or for a text drawn in a font, by exact\n"
             "pixel comparison, and print every hit as x,y,w,h.\n"
             "\n"
             "PATTERN.bmp: a picture file, .bmp, .png or another format Qt reads; - reads it\n"
             "from standard input.\n"
             "\n"
             "SOURCE, the picture searched:\n"
             "      --in FILE            a picture file as above (- for standard input)\n"
             "      --screen             the whole screen (default; X11, or Wayland's portal)\n"
             "      --clipboard          the picture on the clipboard (only read; needs X11)\n"
             "\n"
             "Search:\n"
             "      --rect X,Y,W,H       search only inside this rectangle (0,0,0,0: all)\n"
             "      --transparent R,G,B  pattern pixels of this colour match anything\n"
             "      --font STRING        the font settings string as Get font shows it,\n"
             "                           e.g. \"Arial;12;255,0,0;Bold;StrikeOut;\"; SIZE may be\n"
             "                           fractional points (10.5) or pixels (14px), and\n"
             "                           rendering words may follow the styles: Kerning;\n"
             "                           ToolkitSpacing; Smooth; Subpixel-RGB; Subpixel-BGR;\n"
             "                           HintSlight; HintNone; Tol=N (none of them: the\n"
             "                           plain rendering)\n"
             "      --first              stop at the first hit (the same as --max 1)\n"
             "      --max N              stop after N hits\n"
             "\n"
             "Text rendering:\n"
             "      --match RENDERING    draw the text as a toolkit does instead of as the\n"
             "                           string's rendering words say (its size and Tol=\n"
             "                           stay):\n")) +
         RenderingHelp() +
         Fill(QCoreApplication::translate(
             "brevant-find",
             "      --dpi N              points to pixels at N dots per inch, 1..2400\n"
             "                           (default: 96 with --in, else the screen's)\n"
             "      --tolerance N        per colour channel, 0..255 (default: fitted to the\n"
             "                           rendering, 0 without smoothing)\n"
             "      --show-match         print \"matched: FONTSTRING\" on standard error when\n"
             "                           found; --font with it finds the same hits\n"
             "\n"
             "Output:\n"
             "      --format FORMAT      text: the hits joined by ';' on one line, an empty\n"
             "                             line when there is none (default);\n"
             "                           lines: one hit a line, nothing when there is none;\n"
             "                           json: [{\"x\":X,\"y\":Y,\"w\":W,\"h\":H},...]\n"
             "      --center             print each hit's centre x + w/2, y + h/2 (rounded\n"
             "                           down) as x,y; in json as {\"x\":X,\"y\":Y}\n"
             "\n"
             "  -h, --help               show this help and exit\n"
             "      --version            show the version and exit\n"
             "      --                   what follows is the pattern or text, even if it\n"
             "                           starts with -\n"
             "\n"
             "Exit status: 0 found, 1 not found, 2 usage error or unreadable input (one line\n"
             "on standard error, starting with \"brevant-find: \").\n"));
}

// The parts are joined as adjacent literals, so BREVANT_VERSION has to be a string literal, not a
// variable.
std::string VersionText() {
  return "brevant-find " BREVANT_VERSION "\n";
}

// A search with no source option counts too, because Source defaults to Screen. Help and version
// read no picture.
bool NeedsX11(const TOptions& Options) {
  return (Options.Mode == TMode::Image || Options.Mode == TMode::Text) &&
         Options.Source != TSource::File;
}

// --first wins over --max whatever their order: "--first --max 5" gives 1.
std::size_t HitLimit(const TOptions& Options) {
  return Options.First ? 1 : Options.Max;
}

} // namespace cli
