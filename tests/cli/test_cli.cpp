// The command line: argument and font-string parsing, and whole runs on picture files.
#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bitmap.h"
#include "cli.h"

namespace {

using funcs::TSFont;

// ---- arguments --------------------------------------------------------------------------

TEST(CliArgs, ImageWithEverything) {
  cli::TOptions O;
  std::string Error;
  ASSERT_TRUE(cli::ParseArgs({"image", "p.bmp", "--in", "h.png", "--rect=1,2,3,4", "--first",
                              "--transparent", "255,0,128"},
                             O, Error))
      << Error;
  EXPECT_EQ(O.Mode, cli::TMode::Image);
  EXPECT_EQ(O.Subject, "p.bmp");
  EXPECT_EQ(O.Source, cli::TSource::File);
  EXPECT_EQ(O.InFile, "h.png");
  EXPECT_EQ(O.RectText, "1,2,3,4");
  EXPECT_TRUE(O.First);
  EXPECT_TRUE(O.Transparent);
  EXPECT_EQ(O.TransColor.R, 255);
  EXPECT_EQ(O.TransColor.G, 0);
  EXPECT_EQ(O.TransColor.B, 128);
}

TEST(CliArgs, TextDefaultsToTheScreen) {
  cli::TOptions O;
  std::string Error;
  ASSERT_TRUE(cli::ParseArgs({"text", "--font", "Arial;12;255,0,0;Bold;", "Hello world"}, O, Error))
      << Error;
  EXPECT_EQ(O.Mode, cli::TMode::Text);
  EXPECT_EQ(O.Subject, "Hello world");
  EXPECT_EQ(O.Source, cli::TSource::Screen);
  EXPECT_TRUE(cli::NeedsX11(O));
  EXPECT_EQ(O.FontSettings.Font.Name, "Arial");
  EXPECT_EQ(O.FontSettings.Font.Style, funcs::fsBold);
  EXPECT_FALSE(O.First);
  EXPECT_EQ(O.RectText, "");
}

TEST(CliArgs, AfterDoubleDashEverythingIsTheSubject) {
  cli::TOptions O;
  std::string Error;
  ASSERT_TRUE(cli::ParseArgs({"text", "--font", "A;8;0,0,0;", "--clipboard", "--", "-5"}, O, Error))
      << Error;
  EXPECT_EQ(O.Subject, "-5");
  EXPECT_EQ(O.Source, cli::TSource::Clipboard);
  // A lone "-" and a rectangle starting with "-" are values, not options.
  ASSERT_TRUE(cli::ParseArgs({"image", "-", "--rect", "-5,0,10,10"}, O, Error)) << Error;
  EXPECT_EQ(O.Subject, "-");
  EXPECT_EQ(O.RectText, "-5,0,10,10");
}

TEST(CliArgs, HelpWinsAnywhere) {
  for (const std::vector<std::string>& Args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"image", "--bogus", "--help"}}) {
    cli::TOptions O;
    std::string Error;
    ASSERT_TRUE(cli::ParseArgs(Args, O, Error)) << Error;
    EXPECT_EQ(O.Mode, cli::TMode::Help);
  }
}

struct TArgsError {
  std::vector<std::string> Args;
  const char* Message;
};

class ArgsBad : public ::testing::TestWithParam<TArgsError> {};

TEST_P(ArgsBad, ExitTwoWithOneLine) {
  const auto& C = GetParam();
  cli::TOptions O;
  std::string Error;
  EXPECT_FALSE(cli::ParseArgs(C.Args, O, Error));
  EXPECT_EQ(Error, C.Message);

  // Run says the same on stderr, prefixed, and prints nothing on stdout.
  std::ostringstream Out, Err;
  EXPECT_EQ(cli::Run(C.Args, Out, Err), 2);
  EXPECT_EQ(Out.str(), "");
  EXPECT_EQ(Err.str(), std::string("brevant-find: ") + C.Message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, ArgsBad,
    ::testing::Values(
        TArgsError{{}, "missing command: image or text (see --help)"},
        TArgsError{{"find", "x"}, "unknown command 'find' (image or text; see --help)"},
        TArgsError{{"image"}, "missing pattern file"},
        TArgsError{{"text", "--font", "A;8;0,0,0;"}, "missing text to find"},
        TArgsError{{"image", "a.bmp", "b.bmp"}, "unexpected argument 'b.bmp'"},
        TArgsError{{"image", "a.bmp", "--all"}, "unknown option '--all' (see --help)"},
        TArgsError{{"image", "a.bmp", "-x"}, "unknown option '-x' (see --help)"},
        TArgsError{{"image", "a.bmp", "--in"}, "--in needs a value"},
        TArgsError{{"image", "a.bmp", "--rect"}, "--rect needs a value"},
        TArgsError{{"image", "a.bmp", "--rect", "--first"}, "--rect needs a value"},
        TArgsError{{"image", "a.bmp", "--first=yes"}, "--first takes no value"},
        TArgsError{{"image", "a.bmp", "--rect", "1,2,3,4", "--rect", "1,2,3,4"},
                   "--rect given twice"},
        TArgsError{{"image", "a.bmp", "--in", "h.bmp", "--screen"},
                   "give only one of --in, --screen and --clipboard"},
        TArgsError{{"image", "a.bmp", "--clipboard", "--screen"},
                   "give only one of --in, --screen and --clipboard"},
        TArgsError{{"image", "a.bmp", "--in", "h.bmp", "--in", "g.bmp"},
                   "give only one of --in, --screen and --clipboard"},
        TArgsError{{"image", "a.bmp", "--transparent", "1,2"},
                   "bad --transparent '1,2': want R,G,B, three numbers 0..255"},
        TArgsError{{"image", "a.bmp", "--transparent", "1,2,300"},
                   "bad --transparent '1,2,300': want R,G,B, three numbers 0..255"},
        TArgsError{{"image", "a.bmp", "--transparent", "1, 2,3"},
                   "bad --transparent '1, 2,3': want R,G,B, three numbers 0..255"},
        TArgsError{{"image", "a.bmp", "--transparent", "1,2,3,"},
                   "bad --transparent '1,2,3,': want R,G,B, three numbers 0..255"},
        TArgsError{{"image", "a.bmp", "--transparent", "0x10,0,0"},
                   "bad --transparent '0x10,0,0': want R,G,B, three numbers 0..255"},
        TArgsError{{"image", "a.bmp", "--font", "A;8;0,0,0;"}, "--font is for text searches"},
        TArgsError{{"text", "Ab", "--font", "A;8;0,0,0;", "--transparent", "0,0,0"},
                   "--transparent is for image searches"},
        TArgsError{{"text", "Ab"}, "text needs --font \"FACE;SIZE;R,G,B;STYLES\""},
        TArgsError{{"text", "Ab", "--font", "Arial;x;0,0,0;"},
                   "bad font string: size 'x' is not a number"}));

TEST(CliRun, HelpGoesToStdout) {
  std::ostringstream Out, Err;
  EXPECT_EQ(cli::Run({"--help"}, Out, Err), 0);
  EXPECT_NE(Out.str().find("brevant-find image PATTERN.bmp"), std::string::npos);
  EXPECT_NE(Out.str().find("--font \"FACE;SIZE;R,G,B;STYLES\""), std::string::npos);
  EXPECT_EQ(Err.str(), "");
}

// ---- whole runs on files ----------------------------------------------------------------

// A 20 x 10 white haystack with a 3 x 2 pattern at (4, 3) and at (12, 6); a third copy at
// (15, 1) has its top-left pixel green, which only a transparent pattern corner accepts.
class CliFiles : public ::testing::Test {
protected:
  static constexpr QRgb Colors[2][3] = {{0xFF102030, 0xFF405060, 0xFF708090},
                                        {0xFFA0B0C0, 0xFFD0E0F0, 0xFF112233}};

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    QImage Hay(20, 10, QImage::Format_RGB32);
    Hay.fill(Qt::white);
    for (auto [X, Y] : {std::pair{4, 3}, {12, 6}, {15, 1}})
      for (int R = 0; R < 2; ++R)
        for (int C = 0; C < 3; ++C)
          Hay.setPixel(X + C, Y + R, Colors[R][C]);
    Hay.setPixel(15, 1, qRgb(0, 255, 0));
    Save(Hay, "hay.bmp");
    ASSERT_TRUE(Hay.save(Path("hay.png"), "PNG"));

    QImage Pattern(3, 2, QImage::Format_RGB32);
    for (int R = 0; R < 2; ++R)
      for (int C = 0; C < 3; ++C)
        Pattern.setPixel(C, R, Colors[R][C]);
    Save(Pattern, "pattern.bmp");
    Pattern.setPixel(0, 0, qRgb(255, 0, 255));
    Save(Pattern, "corner.bmp");
    Pattern.fill(qRgb(1, 2, 3));
    Save(Pattern, "absent.bmp");
    WriteFile("empty.bmp", "");
    WriteFile("text.bmp", "not a picture at all");
    WriteFile("bad.bmp", "BM but no header");
  }

  void Save(const QImage& Image, const char* Name) {
    platform::TBitmap Bitmap;
    Bitmap.SetImage(Image);
    Bitmap.SaveToFile(Path(Name).toStdString());
  }
  void WriteFile(const char* Name, const std::string& Bytes) {
    std::ofstream(Path(Name).toStdString(), std::ios::binary) << Bytes;
  }
  QString Path(const char* Name) const { return Dir.filePath(Name); }
  std::string P(const char* Name) const { return Path(Name).toStdString(); }

  // Runs the command line; Args may name files of the fixture as "@name".
  int RunCli(std::vector<std::string> Args) {
    for (auto& A : Args)
      if (A.starts_with("@")) A = P(A.c_str() + 1);
    std::ostringstream O, E;
    const int Code = cli::Run(Args, O, E);
    Out = O.str();
    Err = E.str();
    return Code;
  }

  QTemporaryDir Dir;
  std::string Out, Err;
};

struct TImageRun {
  std::vector<std::string> Args;
  int Code;
  const char* Out;
};

class CliImageRuns : public CliFiles, public ::testing::WithParamInterface<TImageRun> {};

TEST_P(CliImageRuns, PrintsTheHits) {
  const auto& C = GetParam();
  for (const char* Hay : {"@hay.bmp", "@hay.png"}) {
    std::vector<std::string> Args = C.Args;
    Args.insert(Args.end(), {"--in", Hay});
    EXPECT_EQ(RunCli(Args), C.Code) << Hay << ": " << Err;
    EXPECT_EQ(Out, std::string(C.Out) + "\n") << Hay;
    EXPECT_EQ(Err, "") << Hay;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliImageRuns,
    ::testing::Values(TImageRun{{"image", "@pattern.bmp"}, 0, "4,3,3,2;12,6,3,2"},
                      TImageRun{{"image", "@pattern.bmp", "--first"}, 0, "4,3,3,2"},
                      TImageRun{{"image", "@pattern.bmp", "--rect", "8,0,12,10"}, 0, "12,6,3,2"},
                      TImageRun{{"image", "@pattern.bmp", "--rect", "0,0,3,3"}, 1, ""},
                      // An unreadable rectangle means the whole picture.
                      TImageRun{{"image", "@pattern.bmp", "--rect", "here"}, 0, "4,3,3,2;12,6,3,2"},
                      TImageRun{{"image", "@absent.bmp"}, 1, ""},
                      TImageRun{{"image", "@corner.bmp"}, 1, ""},
                      TImageRun{{"image", "@corner.bmp", "--transparent", "255,0,255"},
                                0,
                                "15,1,3,2;4,3,3,2;12,6,3,2"},
                      TImageRun{{"image", "@corner.bmp", "--transparent", "255,0,0"}, 1, ""},
                      // An empty pattern file is "no pattern": no hit, as in the tool.
                      TImageRun{{"image", "@empty.bmp"}, 1, ""}));

struct TInputError {
  std::vector<std::string> Args;
  const char* MessageStart;
};

class CliInputErrors : public CliFiles, public ::testing::WithParamInterface<TInputError> {};

TEST_P(CliInputErrors, ExitTwoWithMessage) {
  const auto& C = GetParam();
  EXPECT_EQ(RunCli(C.Args), 2);
  EXPECT_EQ(Out, "");
  EXPECT_TRUE(Err.starts_with(C.MessageStart)) << Err;
  EXPECT_TRUE(Err.ends_with("\n")) << Err;
  EXPECT_EQ(Err.find('\n'), Err.size() - 1) << Err;
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliInputErrors,
    ::testing::Values(
        TInputError{{"image", "@nothere.bmp", "--in", "@hay.bmp"}, "brevant-find: pattern file '"},
        TInputError{{"image", "@text.bmp", "--in", "@hay.bmp"},
                    "brevant-find: cannot read pattern '"},
        TInputError{{"image", "@bad.bmp", "--in", "@hay.bmp"},
                    "brevant-find: cannot read pattern '"},
        TInputError{{"image", "@pattern.bmp", "--in", "@nothere.png"},
                    "brevant-find: input file '"},
        TInputError{{"image", "@empty.bmp", "--in", "@nothere.png"}, "brevant-find: input file '"},
        TInputError{{"image", "@pattern.bmp", "--in", "@text.bmp"}, "brevant-find: cannot read '"},
        TInputError{{"image", "@pattern.bmp", "--in", "@bad.bmp"}, "brevant-find: cannot read '"},
        TInputError{{"image", "@pattern.bmp", "--in", "@"}, "brevant-find: input file '"},
        TInputError{{"image", "@pattern.bmp", "--in", ""},
                    "brevant-find: input file name is empty"},
        // A name with a line break still gives one line.
        TInputError{{"image", "@pattern.bmp", "--in", "no\nfile.png"},
                    "brevant-find: input file 'no?file.png' not found"},
        TInputError{{"text", "Ab", "--font", "A;8;0,0,0;", "--in", "@empty.bmp"},
                    "brevant-find: input file '"}));

// A script must not take a result it never received for a success: the output full (a full
// disk, say) is an error.
TEST_F(CliFiles, UnwritableOutputIsAnError) {
  for (const std::vector<std::string>& Args :
       {std::vector<std::string>{"image", P("pattern.bmp"), "--in", P("hay.bmp")},
        std::vector<std::string>{"image", P("empty.bmp"), "--in", P("hay.bmp")},
        std::vector<std::string>{"--help"}}) {
    std::ostream Full(nullptr); // every write fails
    std::ostringstream E;
    EXPECT_EQ(cli::Run(Args, Full, E), 2) << Args[0];
    EXPECT_EQ(E.str(), "brevant-find: cannot write the result\n");
  }
}

TEST_F(CliFiles, ScreenAndClipboardNeedX11) {
  // The test runs offscreen: no screen to grab, and the clipboard is never looked at.
  EXPECT_EQ(RunCli({"image", "@pattern.bmp"}), 2);
  EXPECT_EQ(Err, "brevant-find: --screen needs an X11 session (no X display found)\n");
  EXPECT_EQ(RunCli({"image", "@pattern.bmp", "--screen"}), 2);
  EXPECT_EQ(Err, "brevant-find: --screen needs an X11 session (no X display found)\n");
  EXPECT_EQ(RunCli({"text", "Ab", "--font", "A;8;0,0,0;", "--clipboard"}), 2);
  EXPECT_EQ(Err, "brevant-find: --clipboard needs an X11 session (no X display found)\n");
  EXPECT_EQ(Out, "");
}

TEST_F(CliFiles, FindsTextDrawnInTheFont) {
  const std::string FontText = "DejaVu Sans;12;0,0,128;Bold;";
  funcs::TFontSettings Settings;
  funcs::TFontSettingsError Error;
  ASSERT_TRUE(funcs::TextToFontSettings(FontText, Settings, Error)) << Error.Message;
  TSFont Font = Settings.Font;

  platform::TBitmap Hay;
  Hay.SetSize(160, 50);
  Hay.Canvas().Brush.Color = funcs::clWhite;
  Hay.Canvas().Rectangle(-1, -1, 161, 51);
  Hay.Canvas().SetFont(Font);
  const int W = Hay.Canvas().TextWidth("Ab"), H = Hay.Canvas().TextHeight("Ab");
  ASSERT_GT(W, 0);
  Hay.Canvas().TextOut(40, 12, "Ab");
  // The same text in another colour is no hit.
  Font.Color = funcs::clBlack;
  Hay.Canvas().SetFont(Font);
  Hay.Canvas().TextOut(100, 12, "Ab");
  Hay.SaveToFile(P("text_hay.bmp"));

  const std::string Hit = "40,12," + std::to_string(W) + "," + std::to_string(H);
  EXPECT_EQ(RunCli({"text", "Ab", "--font", FontText, "--in", "@text_hay.bmp"}), 0) << Err;
  EXPECT_EQ(Out, Hit + "\n");
  EXPECT_EQ(RunCli({"text", "Ab", "--font", FontText, "--in", "@text_hay.bmp", "--first"}), 0);
  EXPECT_EQ(Out, Hit + "\n");
  EXPECT_EQ(
      RunCli({"text", "Ab", "--font", FontText, "--in", "@text_hay.bmp", "--rect", "50,0,110,50"}),
      1);
  EXPECT_EQ(Out, "\n");
  // Not found with a face that is not installed: a note says that a stand-in was used.
  EXPECT_EQ(
      RunCli({"text", "Zz", "--font", "NoSuchFace Xq;12;0,0,128;Bold;", "--in", "@text_hay.bmp"}),
      1);
  EXPECT_EQ(Out, "\n");
  EXPECT_TRUE(Err.starts_with("brevant-find: note: font 'NoSuchFace Xq' is not installed; "
                              "searched with '"))
      << Err;
  // An empty text finds nothing.
  EXPECT_EQ(RunCli({"text", "", "--font", FontText, "--in", "@text_hay.bmp"}), 1);
  EXPECT_EQ(Out, "\n");
  EXPECT_EQ(Err, "");
}

} // namespace
