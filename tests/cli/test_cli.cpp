// The command line: argument and font-string parsing, and whole runs on picture files.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "bitmap.h"
#include "brevant_version.h"
#include "cli.h"

namespace {

using funcs::TSFont;

// ---- arguments --------------------------------------------------------------------------

TEST(CliArgs, ImageWithEverything) {
  cli::TOptions O;
  std::string Error;
  // Both ways of giving a value are mixed on purpose: "--in h.png" as two words and
  // "--rect=1,2,3,4" as one. The subject comes before the options here and after them in the next
  // test.
  ASSERT_TRUE(cli::ParseArgs({"image", "p.bmp", "--in", "h.png", "--rect=1,2,3,4", "--first",
                              "--transparent", "255,0,128"},
                             O, Error))
      << Error;
  EXPECT_EQ(O.Mode, cli::TMode::Image);
  EXPECT_EQ(O.Subject, "p.bmp");
  EXPECT_EQ(O.Source, cli::TSource::File);
  EXPECT_EQ(O.InFile, "h.png");
  // The rectangle is kept as text; ParseArgs checks its form but leaves the numbers to be read
  // later.
  EXPECT_EQ(O.RectText, "1,2,3,4");
  EXPECT_TRUE(O.First);
  EXPECT_TRUE(O.Transparent);
  // TransColor has a meaning only together with Transparent, which the same option sets.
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
  // No source option was given, and that means the screen, which is why NeedsX11 holds on the next
  // line.
  EXPECT_EQ(O.Source, cli::TSource::Screen);
  EXPECT_TRUE(cli::NeedsX11(O));
  EXPECT_EQ(O.FontSettings.Font.Name, "Arial");
  // The semicolon after "Bold" ends the field and adds no further style: the value is exactly
  // fsBold.
  EXPECT_EQ(O.FontSettings.Font.Style, funcs::fsBold);
  EXPECT_FALSE(O.First);
  EXPECT_EQ(O.RectText, "");
}

TEST(CliArgs, AfterDoubleDashEverythingIsTheSubject) {
  cli::TOptions O;
  std::string Error;
  // Without the "--", a word like "-5" in the subject's place would be taken for an option, as
  // "-x" is in the table of errors below.
  ASSERT_TRUE(cli::ParseArgs({"text", "--font", "A;8;0,0,0;", "--clipboard", "--", "-5"}, O, Error))
      << Error;
  EXPECT_EQ(O.Subject, "-5");
  EXPECT_EQ(O.Source, cli::TSource::Clipboard);
  // A lone "-" and a rectangle starting with "-" are values, not options.
  ASSERT_TRUE(cli::ParseArgs({"image", "-", "--rect", "-5,0,10,10"}, O, Error)) << Error;
  // O is used for a second parse, so "-" must replace the "-5" left by the first.
  EXPECT_EQ(O.Subject, "-");
  EXPECT_EQ(O.RectText, "-5,0,10,10");
}

TEST(CliArgs, HelpWinsAnywhere) {
  // The first list names its type because a range-for cannot deduce one from bare braces; the
  // others are then converted to it.
  for (const std::vector<std::string>& Args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"image", "--bogus", "--help"}}) {
    cli::TOptions O;
    std::string Error;
    // The last row has an unknown option before "--help". Parsing still succeeds, so the error is
    // given up once help is asked for.
    ASSERT_TRUE(cli::ParseArgs(Args, O, Error)) << Error;
    EXPECT_EQ(O.Mode, cli::TMode::Help);
  }
}

// A command line that must be refused, and the whole message without the program's prefix and line
// break, which Run adds.
struct TArgsError {
  std::vector<std::string> Args;
  const char* Message;
};

class ArgsBad : public ::testing::TestWithParam<TArgsError> {};

// Each row is checked twice: through ParseArgs for the bare message, and through Run for what a
// user sees.
TEST_P(ArgsBad, ExitTwoWithOneLine) {
  const auto& C = GetParam();
  cli::TOptions O;
  std::string Error;
  EXPECT_FALSE(cli::ParseArgs(C.Args, O, Error));
  EXPECT_EQ(Error, C.Message);

  // Run says the same on stderr, prefixed, and prints nothing on stdout.
  std::ostringstream Out, Err;
  // The table's a.bmp and h.bmp are not made by this test, and yet the message is about the
  // arguments: they are checked before any file is opened.
  EXPECT_EQ(cli::Run(C.Args, Out, Err), 2);
  EXPECT_EQ(Out.str(), "");
  EXPECT_EQ(Err.str(), std::string("brevant-find: ") + C.Message + "\n");
}

// A word starting with "-" can be a value if it looks like a number: "--tolerance -1" is a bad
// value, while "--rect --first" lacks one. Sizes are limited in pixels, after the DPI is applied:
// 600 points at 2400 DPI are 600 * 2400 / 72 = 20000 pixels, far above 2048, though 600 alone
// would pass at 96 DPI (800 pixels). Numbers too long for an integer must be refused, not wrapped.
// A repeated option is an error even with the same value.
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
                   "bad font string: size 'x' is not a number"},
        TArgsError{{"text", "Ab", "--font", "Arial;8;0,0,0;Bold;Kerned;"},
                   "bad font string: unknown style 'Kerned' (Bold, Italic, Underline or "
                   "StrikeOut, or a rendering word: Kerning, ToolkitSpacing, Smooth, "
                   "Subpixel-RGB, Subpixel-BGR, HintSlight, HintNone, Tol=N)"},
        // The rendering: words, options and sizes out of range.
        TArgsError{{"text", "Ab", "--font", "Arial;8;0,0,0;Tol=256;"},
                   "bad font string: tolerance '256' is not a number 0..255"},
        TArgsError{{"text", "Ab", "--font", "Arial;0;0,0,0;"},
                   "bad font string: size 0 is not above 0"},
        TArgsError{{"text", "Ab", "--font", "Arial;-3;0,0,0;"},
                   "bad font string: size -3 is not above 0"},
        TArgsError{{"text", "Ab", "--font", "Arial;100000;0,0,0;"},
                   "bad font string: size 100000 is too large"},
        TArgsError{{"text", "Ab", "--font", "Arial;0.0;0,0,0;"},
                   "bad font string: size '0.0' is not above 0"},
        TArgsError{{"text", "Ab", "--font", "Arial;5000px;0,0,0;"},
                   "bad font string: size '5000px' is above 2048px"},
        TArgsError{{"text", "Ab", "--font", "Arial;99999999999999999999.5;0,0,0;"},
                   "bad font string: size '99999999999999999999.5' is too large"},
        TArgsError{{"text", "Ab", "--font", "Arial;8;0,0,0;", "--match", "motif"},
                   "unknown --match 'motif' (auto, exact, smooth, qt, qt-smooth, qt-subpixel, "
                   "gtk, gtk-smooth, gtk-subpixel)"},
        TArgsError{{"text", "Ab", "--font", "Arial;8;0,0,0;", "--tolerance", "256"},
                   "bad --tolerance '256': want a whole number from 0 to 255"},
        TArgsError{{"text", "Ab", "--font", "Arial;8;0,0,0;", "--tolerance", "-1"},
                   "bad --tolerance '-1': want a whole number from 0 to 255"},
        TArgsError{{"text", "Ab", "--font", "Arial;8;0,0,0;", "--dpi", "0"},
                   "bad --dpi '0': want a number from 1 to 2400"},
        TArgsError{{"text", "Ab", "--font", "Arial;8;0,0,0;", "--dpi", "1e9"},
                   "bad --dpi '1e9': want a number from 1 to 2400"},
        TArgsError{{"text", "Ab", "--font", "Arial;8;0,0,0;", "--dpi", "100000"},
                   "bad --dpi '100000': want a number from 1 to 2400"},
        TArgsError{{"text", "Ab", "--font", "Arial;600;0,0,0;", "--dpi", "2400"},
                   "bad font string: size 600 is too large"},
        TArgsError{{"image", "p.bmp", "--match", "qt"}, "--match is for text searches"},
        TArgsError{{"image", "p.bmp", "--show-match"}, "--show-match is for text searches"},
        // A rectangle that is not four integers with a size of at least 0 is refused.
        TArgsError{{"image", "a.bmp", "--rect", "abc"},
                   "bad --rect 'abc': want X,Y,W,H, four integers, W and H not negative"},
        TArgsError{{"image", "a.bmp", "--rect", "10,20,30"},
                   "bad --rect '10,20,30': want X,Y,W,H, four integers, W and H not negative"},
        TArgsError{{"image", "a.bmp", "--rect", "1,2,3,4,5"},
                   "bad --rect '1,2,3,4,5': want X,Y,W,H, four integers, W and H not negative"},
        TArgsError{{"image", "a.bmp", "--rect", "1,2,3,4,"},
                   "bad --rect '1,2,3,4,': want X,Y,W,H, four integers, W and H not negative"},
        TArgsError{{"image", "a.bmp", "--rect", "1,2,-3,4"},
                   "bad --rect '1,2,-3,4': want X,Y,W,H, four integers, W and H not negative"},
        TArgsError{{"image", "a.bmp", "--rect", "1,2,3,-4"},
                   "bad --rect '1,2,3,-4': want X,Y,W,H, four integers, W and H not negative"},
        TArgsError{{"image", "a.bmp", "--rect", "1.5,2,3,4"},
                   "bad --rect '1.5,2,3,4': want X,Y,W,H, four integers, W and H not negative"},
        TArgsError{{"image", "a.bmp", "--rect", "1,2,3,4x"},
                   "bad --rect '1,2,3,4x': want X,Y,W,H, four integers, W and H not negative"},
        TArgsError{{"image", "a.bmp", "--rect="},
                   "bad --rect '': want X,Y,W,H, four integers, W and H not negative"},
        TArgsError{{"text", "Ab", "--font", "A;8;0,0,0;", "--rect", "0,0,10"},
                   "bad --rect '0,0,10': want X,Y,W,H, four integers, W and H not negative"},
        TArgsError{{"image", "a.bmp", "--format", "xml"},
                   "bad --format 'xml': want text, lines or json"},
        TArgsError{{"image", "a.bmp", "--format", "JSON"},
                   "bad --format 'JSON': want text, lines or json"},
        TArgsError{{"image", "a.bmp", "--format"}, "--format needs a value"},
        TArgsError{{"image", "a.bmp", "--format", "json", "--format", "json"},
                   "--format given twice"},
        TArgsError{{"image", "a.bmp", "--max", "0"},
                   "bad --max '0': want a number of hits, 1 or more"},
        TArgsError{{"image", "a.bmp", "--max", "-1"},
                   "bad --max '-1': want a number of hits, 1 or more"},
        TArgsError{{"image", "a.bmp", "--max", "x"},
                   "bad --max 'x': want a number of hits, 1 or more"},
        TArgsError{{"image", "a.bmp", "--max", "99999999999999999999"},
                   "bad --max '99999999999999999999': want a number of hits, 1 or more"},
        TArgsError{{"image", "a.bmp", "--max", "1", "--max", "2"}, "--max given twice"},
        TArgsError{{"image", "a.bmp", "--center=yes"}, "--center takes no value"},
        TArgsError{{"image", "-", "--in", "-"},
                   "only one of the pattern and --in can be - (standard input)"}));

TEST(CliArgs, NewOptionsAndTheirDefaults) {
  cli::TOptions O;
  std::string Error;
  // The same O serves all three parses here, so this first one is the only one that shows the
  // defaults of a fresh TOptions.
  ASSERT_TRUE(cli::ParseArgs({"image", "p.png", "--in", "h.png"}, O, Error)) << Error;
  EXPECT_EQ(O.Format, cli::TFormat::Text);
  EXPECT_FALSE(O.Center);
  // Zero stands for no limit, which is why "--max 0" is refused as input.
  EXPECT_EQ(cli::HitLimit(O), 0u);
  ASSERT_TRUE(cli::ParseArgs({"image", "-", "--in", "h.png", "--format", "lines", "--center",
                              "--max", "007", "--rect", " 1, 2,$10,0x8"},
                             O, Error))
      << Error;
  EXPECT_EQ(O.Subject, "-");
  EXPECT_EQ(O.Format, cli::TFormat::Lines);
  EXPECT_TRUE(O.Center);
  // Leading zeros are allowed: "007" is seven.
  EXPECT_EQ(cli::HitLimit(O), 7u);
  // Kept exactly as typed, spaces and prefixes included. The colour of --transparent is stricter:
  // "1, 2,3" and "0x10,0,0" are refused there.
  EXPECT_EQ(O.RectText, " 1, 2,$10,0x8"); // the forms the tool's rectangle texts accept
  // --format and --max were in the previous command line too. "Given twice" counts within one
  // call, so nothing of that kind may be remembered in O.
  ASSERT_TRUE(cli::ParseArgs(
      {"text", "Ab", "--font", "A;8;0,0,0;", "--in", "-", "--first", "--max", "5", "--format=json"},
      O, Error))
      << Error;
  EXPECT_EQ(O.InFile, "-");
  EXPECT_EQ(O.Format, cli::TFormat::Json);
  // --first wins over --max 5 whatever their order; the hit tables below have it after --max.
  EXPECT_EQ(cli::HitLimit(O), 1u);
}

TEST(CliArgs, VersionWinsAnywhereAndNeedsNothing) {
  for (const std::vector<std::string>& Args :
       {std::vector<std::string>{"--version"}, {"image", "--bogus", "--version"}}) {
    cli::TOptions O;
    std::string Error;
    ASSERT_TRUE(cli::ParseArgs(Args, O, Error)) << Error;
    EXPECT_EQ(O.Mode, cli::TMode::Version);
    // No source is named, which for a search means the screen. The mode has to count first, or
    // asking for the version would need a display.
    EXPECT_FALSE(cli::NeedsX11(O));
    std::ostringstream Out, Err;
    // Run is given the raw arguments and parses them again, so the unknown option must not stop it
    // here either.
    EXPECT_EQ(cli::Run(Args, Out, Err), 0);
    EXPECT_EQ(Out.str(), "brevant-find " BREVANT_VERSION "\n");
    EXPECT_EQ(Err.str(), "");
  }
}

// GNU style: every line within 80 columns, every option of the program in it.
TEST(CliRun, HelpFitsEightyColumnsAndNamesEveryOption) {
  const std::string Help = cli::UsageText();
  std::istringstream Lines(Help);
  // getline removes the line break, so 79 characters are the visible text and the eightieth column
  // stays free.
  for (std::string Line; std::getline(Lines, Line);)
    EXPECT_LE(Line.size(), 79u) << Line;
  for (const char* Option :
       {"--in", "--screen", "--clipboard", "--rect", "--transparent", "--font", "--first", "--max",
        "--format", "--center", "--help", "--version", "json", "lines"})
    EXPECT_NE(Help.find(Option), std::string::npos) << Option;
}

TEST(CliRun, HelpGoesToStdout) {
  std::ostringstream Out, Err;
  // Help that was asked for is a success: exit code 0, and the text on the normal output, where it
  // can be piped.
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
  // Indexed by row, then column, with full alpha. The six colours differ from each other and from
  // the white ground, so the pattern cannot match one pixel off its place or on empty ground.
  static constexpr QRgb Colors[2][3] = {{0xFF102030, 0xFF405060, 0xFF708090},
                                        {0xFFA0B0C0, 0xFFD0E0F0, 0xFF112233}};

  // The order matters: one Pattern image is changed step by step and saved at each stage, and
  // cut.png is made from the finished hay.png.
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    QImage Hay(20, 10, QImage::Format_RGB32);
    Hay.fill(Qt::white);
    // The copies cover x 4..6, 12..14 and 15..17 on different rows, so none overwrites another. In
    // reading order the one at (15, 1) comes first, as it has the smallest y.
    for (auto [X, Y] : {std::pair{4, 3}, {12, 6}, {15, 1}})
      for (int R = 0; R < 2; ++R)
        for (int C = 0; C < 3; ++C)
          Hay.setPixel(X + C, Y + R, Colors[R][C]);
    // Only this pixel differs from the pattern, so pattern.bmp has two hits while corner.bmp with
    // its corner transparent has three.
    Hay.setPixel(15, 1, qRgb(0, 255, 0));
    Save(Hay, "hay.bmp");
    // The same pixels in a second format, so that the hit tests can expect equal output from both.
    ASSERT_TRUE(Hay.save(Path("hay.png"), "PNG"));

    QImage Pattern(3, 2, QImage::Format_RGB32);
    for (int R = 0; R < 2; ++R)
      for (int C = 0; C < 3; ++C)
        Pattern.setPixel(C, R, Colors[R][C]);
    Save(Pattern, "pattern.bmp");
    // Magenta occurs nowhere in the haystack. Searched as it is, corner.bmp is therefore not
    // found; with 255,0,255 as the transparent colour, this pixel is left out of the comparison.
    Pattern.setPixel(0, 0, qRgb(255, 0, 255));
    Save(Pattern, "corner.bmp");
    // One colour that the haystack does not have: a valid picture for the runs that find nothing.
    Pattern.fill(qRgb(1, 2, 3));
    Save(Pattern, "absent.bmp");
    WriteFile("empty.bmp", "");
    WriteFile("text.bmp", "not a picture at all");
    // Starts with the two letters of a BMP file, so it looks like one for longer than text.bmp
    // does, and fails only at the header.
    WriteFile("bad.bmp", "BM but no header");
    // A PNG cut short, and a symbolic link that points at itself through another.
    QFile Png(Path("hay.png"));
    ASSERT_TRUE(Png.open(QIODevice::ReadOnly));
    // Sixty bytes hold the 8-byte signature and the 25-byte header chunk, so the picture's size
    // can be read, but the file ends before it is complete.
    WriteFile("cut.png", Png.read(60).toStdString());
    // The first argument is the target and the second the new link. The target does not exist yet,
    // which a symbolic link allows.
    std::filesystem::create_symlink(P("loop2.bmp"), P("loop.bmp"));
    // Closes the circle: opening either name now fails with the system's error for too many links.
    std::filesystem::create_symlink(P("loop.bmp"), P("loop2.bmp"));
  }

  // Writes through TBitmap rather than QImage::save, so the BMP files of the fixture come from the
  // program's own writer.
  void Save(const QImage& Image, const char* Name) {
    platform::TBitmap Bitmap;
    Bitmap.SetImage(Image);
    Bitmap.SaveToFile(Path(Name).toStdString());
  }
  void WriteFile(const char* Name, const std::string& Bytes) {
    // The stream is a temporary: it is closed at the end of the statement, so the file is complete
    // when the next line runs.
    std::ofstream(Path(Name).toStdString(), std::ios::binary) << Bytes;
  }
  QString Path(const char* Name) const { return Dir.filePath(Name); }
  std::string P(const char* Name) const { return Path(Name).toStdString(); }

  // Runs the command line; Args may name files of the fixture as "@name".
  int RunCli(std::vector<std::string> Args) {
    // Args is a copy, so the names can be replaced in place. A bare "@" becomes the fixture's
    // folder itself, which the error table uses as a name that is no file.
    for (auto& A : Args)
      if (A.starts_with("@")) A = P(A.c_str() + 1);
    std::ostringstream O, E;
    // Run takes its streams as parameters, so the whole program is tested inside this process,
    // without starting another.
    const int Code = cli::Run(Args, O, E);
    // Both texts are replaced at each run; a test that runs several commands must check them in
    // between.
    Out = O.str();
    Err = E.str();
    return Code;
  }

  // Made anew for each test and deleted with its files when the test ends.
  QTemporaryDir Dir;
  std::string Out, Err;
};

// One search and its complete output. Args leaves out the picture, which the test adds itself.
struct TImageRun {
  std::vector<std::string> Args;
  int Code;
  const char* Out; // all of it
};

// CliFiles is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class CliImageRuns : public CliFiles, public ::testing::WithParamInterface<TImageRun> {};

TEST_P(CliImageRuns, PrintsTheHits) {
  const auto& C = GetParam();
  // The same output is wanted from the BMP and the PNG, so a difference between the two readers
  // shows up as a failure for one name only.
  for (const char* Hay : {"@hay.bmp", "@hay.png"}) {
    std::vector<std::string> Args = C.Args;
    // Added at the end of each row, so a row must not name a source itself or the run would be
    // refused for having two.
    Args.insert(Args.end(), {"--in", Hay});
    EXPECT_EQ(RunCli(Args), C.Code) << Hay << ": " << Err;
    EXPECT_EQ(Out, C.Out) << Hay;
    // Finding nothing is no error: even the rows with code 1 print no message.
    EXPECT_EQ(Err, "") << Hay;
  }
}

// Code 0 means at least one hit, 1 none. Without hits, text still prints its line break, lines
// prints nothing and json an empty array. The rectangle 8,0,12,10 keeps only the copy at (12, 6),
// for the one at (15, 1) has a green pixel. Centre points use whole division: the hit 4,3,3,2
// gives 4 + 3/2 = 5 and 3 + 2/2 = 4. The colour 255,0,0 is not in corner.bmp, so making it
// transparent changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliImageRuns,
    ::testing::Values(
        TImageRun{{"image", "@pattern.bmp"}, 0, "4,3,3,2;12,6,3,2\n"},
        TImageRun{{"image", "@pattern.bmp", "--first"}, 0, "4,3,3,2\n"},
        TImageRun{{"image", "@pattern.bmp", "--rect", "8,0,12,10"}, 0, "12,6,3,2\n"},
        TImageRun{{"image", "@pattern.bmp", "--rect", "0,0,3,3"}, 1, "\n"},
        // The zero rectangle means the whole picture, as in the tool.
        TImageRun{{"image", "@pattern.bmp", "--rect", "0,0,0,0"}, 0, "4,3,3,2;12,6,3,2\n"},
        TImageRun{{"image", "@absent.bmp"}, 1, "\n"}, TImageRun{{"image", "@corner.bmp"}, 1, "\n"},
        TImageRun{{"image", "@corner.bmp", "--transparent", "255,0,255"},
                  0,
                  "15,1,3,2;4,3,3,2;12,6,3,2\n"},
        TImageRun{{"image", "@corner.bmp", "--transparent", "255,0,0"}, 1, "\n"},
        // At most N hits, in reading order; --first is --max 1.
        TImageRun{{"image", "@corner.bmp", "--transparent", "255,0,255", "--max", "2"},
                  0,
                  "15,1,3,2;4,3,3,2\n"},
        TImageRun{{"image", "@pattern.bmp", "--max=1"}, 0, "4,3,3,2\n"},
        TImageRun{{"image", "@pattern.bmp", "--max", "99"}, 0, "4,3,3,2;12,6,3,2\n"},
        TImageRun{{"image", "@pattern.bmp", "--max", "99", "--first"}, 0, "4,3,3,2\n"},
        // The formats, with and without centre points (x + w/2, y + h/2 rounded down).
        TImageRun{{"image", "@pattern.bmp", "--format", "text"}, 0, "4,3,3,2;12,6,3,2\n"},
        TImageRun{{"image", "@pattern.bmp", "--center"}, 0, "5,4;13,7\n"},
        TImageRun{{"image", "@pattern.bmp", "--format", "lines"}, 0, "4,3,3,2\n12,6,3,2\n"},
        TImageRun{{"image", "@pattern.bmp", "--format=lines", "--center"}, 0, "5,4\n13,7\n"},
        TImageRun{{"image", "@absent.bmp", "--format", "lines"}, 1, ""},
        TImageRun{{"image", "@pattern.bmp", "--format", "json"},
                  0,
                  "[{\"x\":4,\"y\":3,\"w\":3,\"h\":2},{\"x\":12,\"y\":6,\"w\":3,\"h\":2}]\n"},
        TImageRun{{"image", "@pattern.bmp", "--format", "json", "--center", "--first"},
                  0,
                  "[{\"x\":5,\"y\":4}]\n"},
        TImageRun{{"image", "@absent.bmp", "--format", "json"}, 1, "[]\n"}));

// What --format json prints is read by a JSON parser as the hits.
TEST_F(CliFiles, JsonReadsBackAsTheHits) {
  for (const bool Center : {false, true}) {
    std::vector<std::string> Args = {"image", "@corner.bmp", "--transparent", "255,0,255",
                                     "--in",  "@hay.png",    "--format",      "json"};
    if (Center) Args.push_back("--center");
    ASSERT_EQ(RunCli(Args), 0) << Err;
    QJsonParseError Error;
    const QJsonDocument Doc = QJsonDocument::fromJson(QByteArray::fromStdString(Out), &Error);
    // A fatal check: after a failed parse the document is empty, and the checks below would only
    // repeat the failure.
    ASSERT_EQ(Error.error, QJsonParseError::NoError) << Out;
    ASSERT_TRUE(Doc.isArray()) << Out;
    const QJsonArray Hits = Doc.array();
    // Sorted by y, then x, which is the order of the output, so hits can be compared by index.
    const int Want[3][4] = {{15, 1, 3, 2}, {4, 3, 3, 2}, {12, 6, 3, 2}};
    // Stops here on a wrong count, before Hits is read at three fixed places.
    ASSERT_EQ(Hits.size(), 3);
    for (int I = 0; I < 3; ++I) {
      const QJsonObject Hit = Hits[I].toObject();
      const auto [X, Y, W, H] = Want[I];
      if (Center) {
        // keys() is sorted by name whatever order was printed. Comparing the full list also shows
        // that no width or height comes with a centre point.
        EXPECT_EQ(Hit.keys(), (QStringList{"x", "y"}));
        // Whole division, as the program rounds down: for the first hit 15 + 3/2 = 16, and for its
        // y below 1 + 2/2 = 2.
        EXPECT_EQ(Hit["x"].toInt(), X + W / 2);
        EXPECT_EQ(Hit["y"].toInt(), Y + H / 2);
      } else {
        // The printed order is x, y, w, h; this one is alphabetical because of keys().
        EXPECT_EQ(Hit.keys(), (QStringList{"h", "w", "x", "y"}));
        EXPECT_EQ(Hit["x"].toInt(), X);
        EXPECT_EQ(Hit["y"].toInt(), Y);
        EXPECT_EQ(Hit["w"].toInt(), W);
        EXPECT_EQ(Hit["h"].toInt(), H);
      }
    }
  }
}

// Patterns and pictures in every format Qt reads here, each way round; BMP through our reader.
TEST_F(CliFiles, ReadsEveryPictureFormat) {
  // Loaded back from the fixture's files, to be written again below in the other formats with the
  // same pixels.
  QImage Hay(Path("hay.png")), Pattern(Path("pattern.bmp"));
  ASSERT_FALSE(Hay.isNull());
  ASSERT_FALSE(Pattern.isNull());
  // Qt writes no GIF: those come made.
  for (const char* Format : {"png", "ppm"}) {
    // For "png" this rewrites the fixture's hay.png with its own pixels, which changes nothing for
    // the search.
    ASSERT_TRUE(Hay.save(Path((std::string("hay.") + Format).c_str()), Format));
    ASSERT_TRUE(Pattern.save(Path((std::string("pattern.") + Format).c_str()), Format));
  }
  // The macro is a string literal that joins with "/cli/" at compile time.
  const std::string Gifs = BREVANT_TEST_DATA "/cli/";
  const std::vector<std::string> Patterns = {P("pattern.bmp"), P("pattern.png"), P("pattern.ppm"),
                                             Gifs + "pattern.gif"};
  const std::vector<std::string> Hays = {P("hay.bmp"), P("hay.png"), P("hay.ppm"),
                                         Gifs + "hay.gif"};
  // All sixteen pairs, not just equal formats: a pattern from one reader must match a picture from
  // another to the exact colour value.
  for (const auto& PatternFile : Patterns)
    for (const auto& HayFile : Hays) {
      EXPECT_EQ(RunCli({"image", PatternFile, "--in", HayFile}), 0)
          << PatternFile << " in " << HayFile << ": " << Err;
      EXPECT_EQ(Out, "4,3,3,2;12,6,3,2\n") << PatternFile << " in " << HayFile;
    }

  // JPEG is lossy: a pattern cut from the picture as Qt decodes it is found where it was cut.
  QImage Photo(64, 48, QImage::Format_RGB32);
  // Stays within 0..255: x reaches 63 * 4 = 252, y 47 * 5 = 235, and the product is reduced. The
  // colours change from pixel to pixel, so that a piece of the picture can be told from its
  // neighbours.
  for (int Y = 0; Y < Photo.height(); ++Y)
    for (int X = 0; X < Photo.width(); ++X)
      Photo.setPixel(X, Y, qRgb(X * 4, Y * 5, (X * Y) % 256));
  ASSERT_TRUE(Photo.save(Path("photo.jpg"), "JPEG", 80));
  // Read back because the pixels of Photo are no longer those in the file; the search must see the
  // same decoded values as the cut.
  const QImage Decoded(Path("photo.jpg"));
  ASSERT_FALSE(Decoded.isNull());
  // The arguments are x, y, width and height, the same four numbers the search prints.
  Save(Decoded.copy(21, 17, 9, 7), "cut.bmp");
  ASSERT_TRUE(Decoded.copy(21, 17, 9, 7).save(Path("cut.jpg_as.png"), "PNG"));
  for (const char* Cut : {"@cut.bmp", "@cut.jpg_as.png"}) {
    // Only the first hit in reading order is printed, so a match higher up in the picture would
    // fail the test.
    EXPECT_EQ(RunCli({"image", Cut, "--in", "@photo.jpg", "--first"}), 0) << Cut << ": " << Err;
    EXPECT_EQ(Out, "21,17,9,7\n") << Cut;
  }
}

// A run that must fail on its files. Only the start of the message is given, as many go on with
// the temporary folder's path.
struct TInputError {
  std::vector<std::string> Args;
  const char* MessageStart;
};

class CliInputErrors : public CliFiles, public ::testing::WithParamInterface<TInputError> {};

// Nothing may appear on the normal output, so a script reading it cannot take part of an error for
// a hit.
TEST_P(CliInputErrors, ExitTwoWithMessage) {
  const auto& C = GetParam();
  EXPECT_EQ(RunCli(C.Args), 2);
  EXPECT_EQ(Out, "");
  EXPECT_TRUE(Err.starts_with(C.MessageStart)) << Err;
  EXPECT_TRUE(Err.ends_with("\n")) << Err;
  // The first line break is the last character: one line, even for a file name that has a break in
  // it.
  EXPECT_EQ(Err.find('\n'), Err.size() - 1) << Err;
}

// Each kind of bad file is tried as the pattern and as the picture, since the messages differ.
// Files that do not exist, cannot be opened, are not regular or cannot be decoded each have their
// own wording. /dev/zero never ends, so it must be refused by its kind and not by reading it. In
// the row with empty.bmp and nothere.png both are wrong, and the pattern is reported because it is
// checked first. A line break in a name is shown as "?".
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
        // A pattern file that holds nothing is refused before the picture is looked at.
        TInputError{{"image", "@empty.bmp", "--in", "@nothere.png"},
                    "brevant-find: pattern file is empty\n"},
        TInputError{{"image", "@empty.bmp", "--in", "@hay.bmp"},
                    "brevant-find: pattern file is empty\n"},
        TInputError{{"image", "@loop.bmp", "--in", "@hay.bmp"},
                    "brevant-find: cannot open pattern file '"},
        TInputError{{"image", "@pattern.bmp", "--in", "@loop.bmp"},
                    "brevant-find: cannot open input file '"},
        TInputError{{"image", "/dev/zero", "--in", "@hay.bmp"},
                    "brevant-find: pattern file '/dev/zero' is not a regular file\n"},
        TInputError{{"image", "@pattern.bmp", "--in", "/dev/zero"},
                    "brevant-find: input file '/dev/zero' is not a regular file\n"},
        TInputError{{"image", "@", "--in", "@hay.bmp"}, "brevant-find: pattern file '"},
        TInputError{{"image", "@cut.png", "--in", "@hay.bmp"},
                    "brevant-find: cannot read pattern '"},
        TInputError{{"image", "@pattern.bmp", "--in", "@cut.png"}, "brevant-find: cannot read '"},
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

// The reason a file cannot be opened is told as the system gives it.
TEST_F(CliFiles, SaysWhyAFileCannotBeOpened) {
  // The table above checks only how these messages start; here the whole line is compared, with
  // the system's reason at its end.
  EXPECT_EQ(RunCli({"image", "@loop.bmp", "--in", "@hay.bmp"}), 2);
  EXPECT_EQ(Err, "brevant-find: cannot open pattern file '" + P("loop.bmp") +
                     "': Too many levels of symbolic links\n");
  EXPECT_EQ(RunCli({"image", "@pattern.bmp", "--in", "@loop.bmp"}), 2);
  EXPECT_EQ(Err, "brevant-find: cannot open input file '" + P("loop.bmp") +
                     "': Too many levels of symbolic links\n");
  // hay.bmp is a file used as a folder. That is told apart from a file that is not there, which
  // would be reported as not found.
  EXPECT_EQ(RunCli({"image", "@pattern.bmp", "--in", "@hay.bmp/x"}), 2);
  EXPECT_EQ(Err,
            "brevant-find: cannot open input file '" + P("hay.bmp") + "/x': Not a directory\n");
}

// A FIFO named on purpose (what a shell's <(...) gives) is read to its end, for the pattern and
// for the picture.
TEST_F(CliFiles, ReadsANamedPipe) {
  for (const char* Role : {"pattern", "input"}) {
    const std::string Fifo = P("fifo");
    // The second round needs the name free again, as mkfifo fails on an existing one. Removing a
    // file that is not there is no error, so the first round passes too.
    std::filesystem::remove(Fifo);
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
    const std::string Source = P(std::string(Role) == "pattern" ? "pattern.bmp" : "hay.png");
    // Opening a FIFO for writing waits until someone opens it for reading, so the writer needs its
    // own thread while the search reads in this one. It uses Source and Fifo by reference, and
    // both outlive it because of the join.
    std::thread Writer([&] {
      std::ifstream In(Source, std::ios::binary);
      std::ofstream(Fifo, std::ios::binary) << In.rdbuf();
    });
    const bool Pattern = std::string(Role) == "pattern";
    // Only the role under test gets the FIFO; the other name is an ordinary file, so a failure
    // points to one of the two readers.
    const int Code =
        RunCli({"image", Pattern ? Fifo : P("pattern.bmp"), "--in", Pattern ? P("hay.bmp") : Fifo});
    // Joined before the checks and before the end of the round, when the strings the thread refers
    // to are gone.
    Writer.join();
    EXPECT_EQ(Code, 0) << Role << ": " << Err;
    EXPECT_EQ(Out, "4,3,3,2;12,6,3,2\n") << Role;
  }
}

// Qt's own allocation limit (128 MB) would refuse this picture; our bounds take it.
TEST_F(CliFiles, ReadsALargePng) {
  // Four bytes a pixel make 6000 * 6000 * 4 = 144,000,000 bytes, about 137 MB as Qt counts them
  // and so just above its limit.
  QImage Hay(6000, 6000, QImage::Format_RGB32);
  Hay.fill(Qt::white);
  const QImage Pattern(Path("hay.png"));
  // Here Pattern is the small haystack, copied whole to (5900, 5800). Its hits move by as much: 4
  // + 5900 = 5904 and 3 + 5800 = 5803, then 5912 and 5806.
  for (int Y = 0; Y < Pattern.height(); ++Y)
    for (int X = 0; X < Pattern.width(); ++X)
      Hay.setPixel(5900 + X, 5800 + Y, Pattern.pixel(X, Y));
  ASSERT_TRUE(Hay.save(Path("large.png"), "PNG"));
  // Gives the pixels back before the search loads its own copy of the same size.
  Hay = QImage();
  EXPECT_EQ(RunCli({"image", "@pattern.bmp", "--in", "@large.png"}), 0) << Err;
  EXPECT_EQ(Out, "5904,5803,3,2;5912,5806,3,2\n");
}

// A script must not take a result it never received for a success: the output full (a full
// disk, say) is an error.
TEST_F(CliFiles, UnwritableOutputIsAnError) {
  // One row for each kind of output: hits, the bare line break for none, the empty JSON array, and
  // the help. Even the shortest of them must notice the failed write.
  for (const std::vector<std::string>& Args :
       {std::vector<std::string>{"image", P("pattern.bmp"), "--in", P("hay.bmp")},
        std::vector<std::string>{"image", P("absent.bmp"), "--in", P("hay.bmp")},
        std::vector<std::string>{"image", P("absent.bmp"), "--in", P("hay.bmp"), "--format",
                                 "json"},
        std::vector<std::string>{"--help"}}) {
    std::ostream Full(nullptr); // every write fails
    std::ostringstream E;
    // The failed write overrides the result of the search: the rows with absent.bmp would
    // otherwise return 1, and the others 0.
    EXPECT_EQ(cli::Run(Args, Full, E), 2) << Args[0];
    EXPECT_EQ(E.str(), "brevant-find: cannot write the result\n");
  }
}

TEST_F(CliFiles, ScreenAndClipboardNeedX11) {
  // The test runs offscreen: no screen to grab, and the clipboard is never looked at.
  EXPECT_EQ(RunCli({"image", "@pattern.bmp"}), 2);
  // No source was given, yet the message names --screen, because that is the default the run fell
  // back to.
  EXPECT_EQ(Err, "brevant-find: --screen needs an X11 session (no X display found)\n");
  EXPECT_EQ(RunCli({"image", "@pattern.bmp", "--screen"}), 2);
  EXPECT_EQ(Err, "brevant-find: --screen needs an X11 session (no X display found)\n");
  // The font is well formed, so the run gets past the arguments and stops at the missing display.
  EXPECT_EQ(RunCli({"text", "Ab", "--font", "A;8;0,0,0;", "--clipboard"}), 2);
  EXPECT_EQ(Err, "brevant-find: --clipboard needs an X11 session (no X display found)\n");
  EXPECT_EQ(Out, "");
}

TEST_F(CliFiles, FindsTextDrawnInTheFont) {
  const std::string FontText = "DejaVu Sans;12;0,0,128;Bold;";
  funcs::TFontSettings Settings;
  funcs::TFontSettingsError Error;
  // The font to draw with is read from the same string that is passed to --font, so both sides
  // start from equal settings.
  ASSERT_TRUE(funcs::TextToFontSettings(FontText, Settings, Error)) << Error.Message;
  TSFont Font = Settings.Font;

  platform::TBitmap Hay;
  Hay.SetSize(160, 50);
  Hay.Canvas().Brush.Color = funcs::clWhite;
  // One pixel larger than the bitmap on every side, so that an outline would fall outside and only
  // the white filling is left.
  Hay.Canvas().Rectangle(-1, -1, 161, 51);
  Hay.Canvas().SetFont(Font);
  // The size of the text depends on the fonts of the machine, so it is measured here and not
  // written as a number.
  const int W = Hay.Canvas().TextWidth("Ab"), H = Hay.Canvas().TextHeight("Ab");
  // A text without width would leave nothing to find, and the checks below would say little about
  // the cause.
  ASSERT_GT(W, 0);
  Hay.Canvas().TextOut(40, 12, "Ab");
  // The same text in another colour is no hit.
  Font.Color = funcs::clBlack;
  Hay.Canvas().SetFont(Font);
  Hay.Canvas().TextOut(100, 12, "Ab");
  Hay.SaveToFile(P("text_hay.bmp"));

  // A hit is the text's cell: the point given to TextOut and the measured width and height, not
  // just the inked pixels.
  const std::string Hit = "40,12," + std::to_string(W) + "," + std::to_string(H);
  EXPECT_EQ(RunCli({"text", "Ab", "--font", FontText, "--in", "@text_hay.bmp"}), 0) << Err;
  EXPECT_EQ(Out, Hit + "\n");
  EXPECT_EQ(RunCli({"text", "Ab", "--font", FontText, "--in", "@text_hay.bmp", "--first"}), 0);
  EXPECT_EQ(Out, Hit + "\n");
  // The rectangle starts at x = 50, to the right of the hit at 40. It does take in the black copy
  // at 100, so this also shows that the colour counts.
  EXPECT_EQ(
      RunCli({"text", "Ab", "--font", FontText, "--in", "@text_hay.bmp", "--rect", "50,0,110,50"}),
      1);
  EXPECT_EQ(Out, "\n");
  // Not found with a face that is not installed: a note says that a stand-in was used.
  EXPECT_EQ(
      RunCli({"text", "Zz", "--font", "NoSuchFace Xq;12;0,0,128;Bold;", "--in", "@text_hay.bmp"}),
      1);
  EXPECT_EQ(Out, "\n");
  // Only the start is compared, as the face used instead depends on what is installed. The note
  // goes to the error stream and leaves the exit code at 1.
  EXPECT_TRUE(Err.starts_with("brevant-find: note: font 'NoSuchFace Xq' is not installed; "
                              "searched with '"))
      << Err;
  // An empty text finds nothing.
  EXPECT_EQ(RunCli({"text", "", "--font", FontText, "--in", "@text_hay.bmp"}), 1);
  EXPECT_EQ(Out, "\n");
  // No note either, unlike the run before: an empty result alone is no reason to write one.
  EXPECT_EQ(Err, "");
}

} // namespace
