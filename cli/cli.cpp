#include "cli.h"

#include <QBuffer>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string_view>

#include "bitmap.h"
#include "capture.h"
#include "funcs.h"
#include "mapped_file.h"
#include "textfont.h"
#include "x11.h"

namespace cli {

namespace {

// A usage error or an input that cannot be read: exit code 2, the message on stderr.
class EInput : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

constexpr std::string_view Prefix = "brevant-find: ";

// Control characters in a name would break the one-line message.
std::string Quoted(std::string S) {
  for (char& C : S)
    if (static_cast<unsigned char>(C) < 0x20 || C == 0x7F) C = '?';
  return "'" + S + "'";
}

void RequireFile(const std::string& Path, const std::string& What) {
  std::error_code Ec;
  if (Path.empty()) throw EInput(What + " file name is empty");
  if (!std::filesystem::exists(Path, Ec))
    throw EInput(What + " file " + Quoted(Path) + " not found");
  if (std::filesystem::is_directory(Path, Ec))
    throw EInput(What + " file " + Quoted(Path) + " is a directory");
}

// Bounds what a file may make us hold; the reader refuses far smaller pictures anyway.
constexpr std::size_t MaxFileBytes = std::size_t(1) << 30;

// The whole file, read once: the same bytes are looked at and parsed, and a pipe such as a
// shell's <(...) works too.
std::vector<std::uint8_t> ReadWholeFile(const std::string& Path, const std::string& What) {
  RequireFile(Path, What);
  std::ifstream In(Path, std::ios::binary);
  if (!In) throw EInput("cannot open " + What + " file " + Quoted(Path));
  std::vector<std::uint8_t> Bytes;
  constexpr std::size_t Chunk = std::size_t(1) << 20;
  while (In) {
    const std::size_t Old = Bytes.size();
    if (Old >= MaxFileBytes) throw EInput(What + " file " + Quoted(Path) + " is too large");
    Bytes.resize(Old + Chunk);
    In.read(reinterpret_cast<char*>(Bytes.data() + Old), std::streamsize(Chunk));
    Bytes.resize(Old + std::size_t(In.gcount()));
  }
  if (In.bad()) throw EInput("cannot read " + What + " file " + Quoted(Path));
  return Bytes;
}

bool IsBmp(const std::vector<std::uint8_t>& Bytes) {
  return Bytes.size() >= 2 && Bytes[0] == 'B' && Bytes[1] == 'M';
}

// A .bmp goes through our own reader (as everything the program reads); any other picture,
// recognised by its content, through Qt.
funcs::TFastDIB LoadPicture(const std::string& Path) {
  // A regular file is mapped, and a .bmp's pixels are searched where they lie: no copy.
  RequireFile(Path, "input");
  if (std::optional<funcs::TMappedFile> Mapped = funcs::MapFile(Path);
      Mapped && Mapped->Bytes.size() >= 2 && Mapped->Bytes[0] == 'B' && Mapped->Bytes[1] == 'M') {
    funcs::TFastDIB Dib;
    try {
      funcs::ReadBmpBytesInPlace(Mapped->Bytes, std::move(Mapped->Keep), Dib);
    } catch (const std::exception& E) {
      throw EInput("cannot read " + Quoted(Path) + ": " + E.what());
    }
    return Dib;
  }
  const auto Bytes = ReadWholeFile(Path, "input");
  if (Bytes.empty()) throw EInput("input file " + Quoted(Path) + " is empty");
  funcs::TFastDIB Dib;
  if (IsBmp(Bytes)) {
    try {
      funcs::ReadBmpBytes(Bytes, Dib);
    } catch (const std::exception& E) {
      throw EInput("cannot read " + Quoted(Path) + ": " + E.what());
    }
    return Dib;
  }
  const QByteArray Data =
      QByteArray::fromRawData(reinterpret_cast<const char*>(Bytes.data()), qsizetype(Bytes.size()));
  QBuffer Buffer;
  Buffer.setData(Data);
  QImageReader Reader(&Buffer);
  const QImage Image = Reader.read();
  if (Image.isNull())
    throw EInput("cannot read " + Quoted(Path) + ": " + Reader.errorString().toStdString());
  platform::TBitmap Bitmap;
  Bitmap.SetImage(Image);
  Dib.CopyFromBitmap(Bitmap);
  return Dib;
}

const char* SourceOption(TSource Source) {
  return Source == TSource::Clipboard ? "--clipboard" : "--screen";
}

void RequireX11(TSource Source) {
  if (!qGuiApp || !platform::IsX11())
    throw EInput(std::string(SourceOption(Source)) + " needs an X11 session (no X display found)");
}

funcs::TFastDIB GrabScreen() {
  RequireX11(TSource::Screen);
  auto Capture = platform::TScreenCapture::Create();
  const QRect Area = Capture->ScreenRect();
  platform::TBitmap Bitmap;
  if (!Area.isEmpty()) Capture->GrabArea(Area, Bitmap);
  if (Bitmap.Empty()) throw EInput("cannot capture the screen");
  funcs::TFastDIB Dib;
  Dib.CopyFromBitmap(Bitmap);
  return Dib;
}

// The pattern, or nothing when its file is empty (the tool's way of saving "no pattern").
std::optional<funcs::TFastDIB> LoadPattern(const std::string& Path) {
  const auto Bytes = ReadWholeFile(Path, "pattern");
  if (Bytes.empty()) return std::nullopt;
  funcs::TFastDIB Pattern;
  try {
    funcs::ReadBmpBytes(Bytes, Pattern);
  } catch (const std::exception& E) {
    throw EInput("cannot read pattern " + Quoted(Path) + ": " + E.what());
  }
  if (Pattern.Width() == 0 || Pattern.Height() == 0) return std::nullopt;
  return Pattern;
}

// When a text is not found because its face is missing here, the script's author should know;
// the font system silently draws with a stand-in.
void NoteMissingFace(const funcs::TSFont& Font, std::ostream& Err) {
  const QString Wanted = QString::fromStdString(Font.Name);
  const QString Used = QFontInfo(platform::MakeQFont(Font)).family();
  if (Used.compare(Wanted, Qt::CaseInsensitive) == 0) return;
  Err << Prefix << "note: font " << Quoted(Font.Name) << " is not installed; searched with "
      << Quoted(Used.toStdString()) << '\n';
}

// Options that take a value; "--name=value" or "--name value".
enum class TValueOption { None, Rect, Transparent, In, Font };

TValueOption ValueOption(std::string_view Name) {
  if (Name == "--rect") return TValueOption::Rect;
  if (Name == "--transparent") return TValueOption::Transparent;
  if (Name == "--in") return TValueOption::In;
  if (Name == "--font") return TValueOption::Font;
  return TValueOption::None;
}

} // namespace

bool ParseArgs(const std::vector<std::string>& Args, TOptions& Options, std::string& Error) {
  // "--help" anywhere among the options wins over whatever else is wrong.
  for (const std::string& Arg : Args) {
    if (Arg == "--") break;
    if (Arg == "--help" || Arg == "-h") {
      Options = TOptions{};
      Options.Mode = TMode::Help;
      return true;
    }
  }

  TOptions Result;
  std::vector<std::string> Positional;
  bool SourceGiven = false, RectGiven = false, TransparentGiven = false, FontGiven = false;
  std::string FontText, TransparentText;
  bool OptionsEnd = false;

  for (std::size_t I = 0; I < Args.size(); ++I) {
    const std::string& Arg = Args[I];
    if (OptionsEnd || Arg.size() < 2 || Arg[0] != '-') {
      Positional.push_back(Arg);
      continue;
    }
    if (Arg == "--") {
      OptionsEnd = true;
      continue;
    }
    const auto Eq = Arg.find('=');
    const std::string Name = Arg.substr(0, Eq);
    const TValueOption Kind = ValueOption(Name);
    if (Kind == TValueOption::None) {
      if (Name == "--first" || Name == "--screen" || Name == "--clipboard") {
        if (Eq != std::string::npos) {
          Error = Name + " takes no value";
          return false;
        }
        if (Name == "--first") {
          Result.First = true;
          continue;
        }
        const TSource Source = Name == "--screen" ? TSource::Screen : TSource::Clipboard;
        if (SourceGiven && Result.Source != Source) {
          Error = "give only one of --in, --screen and --clipboard";
          return false;
        }
        SourceGiven = true;
        Result.Source = Source;
        continue;
      }
      Error = "unknown option " + Quoted(Arg) + " (see --help)";
      return false;
    }

    std::string Value;
    if (Eq != std::string::npos) {
      Value = Arg.substr(Eq + 1);
    } else {
      // "--rect --first" is a forgotten value, not a rectangle named "--first".
      if (I + 1 >= Args.size() || Args[I + 1].starts_with("--")) {
        Error = Name + " needs a value";
        return false;
      }
      Value = Args[++I];
    }
    switch (Kind) {
    case TValueOption::Rect:
      if (RectGiven) {
        Error = "--rect given twice";
        return false;
      }
      RectGiven = true;
      Result.RectText = Value;
      break;
    case TValueOption::Transparent:
      if (TransparentGiven) {
        Error = "--transparent given twice";
        return false;
      }
      TransparentGiven = true;
      TransparentText = Value;
      break;
    case TValueOption::In:
      if (SourceGiven && !(Result.Source == TSource::File && Result.InFile == Value)) {
        Error = "give only one of --in, --screen and --clipboard";
        return false;
      }
      SourceGiven = true;
      Result.Source = TSource::File;
      Result.InFile = Value;
      break;
    case TValueOption::Font:
      if (FontGiven) {
        Error = "--font given twice";
        return false;
      }
      FontGiven = true;
      FontText = Value;
      break;
    case TValueOption::None:
      break;
    }
  }

  if (Positional.empty()) {
    Error = "missing command: image or text (see --help)";
    return false;
  }
  const std::string& Command = Positional[0];
  if (Command == "image") {
    Result.Mode = TMode::Image;
  } else if (Command == "text") {
    Result.Mode = TMode::Text;
  } else {
    Error = "unknown command " + Quoted(Command) + " (image or text; see --help)";
    return false;
  }
  if (Positional.size() < 2) {
    Error = Result.Mode == TMode::Image ? "missing pattern file" : "missing text to find";
    return false;
  }
  if (Positional.size() > 2) {
    Error = "unexpected argument " + Quoted(Positional[2]);
    return false;
  }
  Result.Subject = Positional[1];

  if (Result.Mode == TMode::Image) {
    if (FontGiven) {
      Error = "--font is for text searches";
      return false;
    }
    if (TransparentGiven) {
      std::uint8_t R = 0, G = 0, B = 0;
      if (!funcs::TextToRgb(TransparentText, R, G, B)) {
        Error =
            "bad --transparent " + Quoted(TransparentText) + ": want R,G,B, three numbers 0..255";
        return false;
      }
      Result.Transparent = true;
      Result.TransColor = funcs::MakeColorTriple(R, G, B);
    }
  } else {
    if (TransparentGiven) {
      Error = "--transparent is for image searches";
      return false;
    }
    if (!FontGiven) {
      Error = "text needs --font \"FACE;SIZE;R,G,B;STYLES\"";
      return false;
    }
    funcs::TFontSettingsError FontError;
    if (!funcs::TextToFontSettings(FontText, Result.FontSettings, FontError)) {
      Error = FontError.Message;
      return false;
    }
  }
  Options = std::move(Result);
  return true;
}

std::string UsageText() {
  return "Usage:\n"
         "  brevant-find image PATTERN.bmp [SOURCE] [--rect X,Y,W,H] [--first]"
         " [--transparent R,G,B]\n"
         "  brevant-find text TEXT --font \"FACE;SIZE;R,G,B;STYLES\" [SOURCE] [--rect X,Y,W,H]"
         " [--first]\n"
         "  brevant-find --help\n"
         "\n"
         "SOURCE, the picture searched:\n"
         "  --in FILE     a .bmp, .png or other picture file\n"
         "  --screen      the whole screen (default; needs an X11 session)\n"
         "  --clipboard   the picture on the clipboard (only read; needs an X11 session)\n"
         "\n"
         "  --rect X,Y,W,H        search only there (unreadable: the whole picture)\n"
         "  --first               stop at the first hit\n"
         "  --transparent R,G,B   pattern pixels of this colour match anything\n"
         "  --font                the font settings string as Get font shows it,\n"
         "                        e.g. \"Arial;12;255,0,0;Bold;StrikeOut;\"\n"
         "  --                    what follows is the pattern or text, even if it starts with -\n"
         "\n"
         "Prints the hits as x,y,w,h joined by ';' (an empty line when there is none).\n"
         "Exit status: 0 found, 1 not found, 2 usage error or unreadable input.\n";
}

bool NeedsX11(const TOptions& Options) {
  return Options.Mode != TMode::Help && Options.Source != TSource::File;
}

namespace {

// The exit code once the output has really gone out: a result that never reached the script
// (a full disk, a closed pipe) must not read as a success or a miss.
int Delivered(std::ostream& Out, std::ostream& Err, int Code) {
  Out.flush();
  if (Out) return Code;
  Err << Prefix << "cannot write the result\n";
  return ExitError;
}

} // namespace

int Run(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err) {
  try {
    TOptions Options;
    std::string Error;
    if (!ParseArgs(Args, Options, Error)) throw EInput(Error);
    if (Options.Mode == TMode::Help) {
      Out << UsageText();
      return Delivered(Out, Err, ExitFound);
    }
    if (NeedsX11(Options)) RequireX11(Options.Source);

    // Everything the search needs is read before the haystack, so a bad pattern is reported
    // without grabbing the screen first.
    std::optional<funcs::TFastDIB> Pattern;
    if (Options.Mode == TMode::Image) {
      Pattern = LoadPattern(Options.Subject);
      if (!Pattern) {
        // An empty pattern file: no hit, as the engine has it.
        if (Options.Source == TSource::File) LoadPicture(Options.InFile);
        Out << '\n';
        return Delivered(Out, Err, ExitNotFound);
      }
    }

    funcs::TFastDIB Haystack;
    switch (Options.Source) {
    case TSource::File:
      Haystack = LoadPicture(Options.InFile);
      break;
    case TSource::Screen:
      Haystack = GrabScreen();
      break;
    case TSource::Clipboard:
      if (!Haystack.ReadClipboardDib()) {
        Out << '\n';
        return Delivered(Out, Err, ExitNotFound);
      }
      break;
    }

    std::string Result;
    bool Found = false;
    if (Options.Mode == TMode::Image) {
      Found = funcs::FindPatternIn(Haystack, *Pattern, Options.First, Options.Transparent,
                                   Options.TransColor, Options.RectText, Result);
    } else {
      const funcs::TSFont& Font = Options.FontSettings.Font;
      Found = funcs::FindTextIn(Haystack, Options.Subject, Font, Options.First, Options.RectText,
                                Result);
      if (!Found) NoteMissingFace(Font, Err);
    }
    Out << Result << '\n';
    return Delivered(Out, Err, Found ? ExitFound : ExitNotFound);
  } catch (const std::bad_alloc&) {
    Err << Prefix << "out of memory\n";
  } catch (const std::exception& E) {
    Err << Prefix << E.what() << '\n';
  } catch (...) {
    Err << Prefix << "unexpected error\n";
  }
  return ExitError;
}

} // namespace cli
