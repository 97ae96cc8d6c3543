// The brevant-find program itself, started without an X display.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

#include "bitmap.h"
#include "brevant_version.h"
#include "program_run.h"

namespace {

using TRunResult = testsupport::TProgramRun;

// Each test runs the built program as a separate process and checks its exit code and what it
// wrote. SetUp leaves hay.bmp, hay.png and pattern.bmp in a temporary directory, and the program
// runs there, so the tests pass bare file names. The codes expected are 0 for success, 1 for a
// search without a hit and 2 for a request that cannot be carried out.
class CliBinary : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    QImage Hay(30, 20, QImage::Format_RGB32);
    Hay.fill(Qt::white);
    QImage Pattern(3, 2, QImage::Format_RGB32);
    Pattern.fill(qRgb(10, 20, 30));
    Pattern.setPixel(1, 1, qRgb(200, 0, 0));
    // Plants the 3x2 pattern with its top left corner at (4,3), so a hit reads "4,3,3,2": x, y,
    // width, height.
    for (int R = 0; R < 2; ++R)
      for (int C = 0; C < 3; ++C)
        Hay.setPixel(4 + C, 3 + R, Pattern.pixel(C, R));
    Save(Hay, "hay.bmp");
    ASSERT_TRUE(Hay.save(Dir.filePath("hay.png"), "PNG"));
    Save(Pattern, "pattern.bmp");

    // No display, and no platform chosen for the program: it has to find out by itself.
    Env = QProcessEnvironment::systemEnvironment();
    for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
      Env.remove(Name);
  }

  void Save(const QImage& Image, const char* Name) {
    platform::TBitmap Bitmap;
    Bitmap.SetImage(Image);
    Bitmap.SaveToFile(Dir.filePath(Name).toStdString());
  }

  // Input holds the bytes for standard input, while InputFile names a file to take its place. With
  // neither, the program meets an empty standard input.
  TRunResult Run(const QStringList& Args, const QByteArray& Input = {},
                 const QString& InputFile = {}) {
    return testsupport::RunToEnd(QStringLiteral(BREVANT_BINARY_DIR "/cli/brevant-find"), Args, Env,
                                 Dir.path(), Input, InputFile);
  }

  QTemporaryDir Dir;
  // GoogleTest builds a new fixture for each test, so variables that one test inserts here do not
  // reach the next.
  QProcessEnvironment Env;
};

TEST_F(CliBinary, SearchesFilesWithoutADisplay) {
  for (const char* Hay : {"hay.bmp", "hay.png"}) {
    const TRunResult R = Run({"image", "pattern.bmp", "--in", Hay});
    EXPECT_EQ(R.Code, 0) << Hay << ": " << R.Err;
    EXPECT_EQ(R.Out, "4,3,3,2\n") << Hay;
    EXPECT_EQ(R.Err, "") << Hay;
  }
  // A display that cannot be reached, or a platform Qt could not start, changes nothing.
  Env.insert("DISPLAY", ":9999");
  Env.insert("QT_QPA_PLATFORM", "xcb");
  // The rectangle starts at x = 5, one column to the right of the hit at x = 4. The search
  // therefore ends with exit 1 and an empty line on standard output, not with an error message.
  const TRunResult R = Run({"image", "pattern.bmp", "--in", "hay.bmp", "--rect", "5,0,25,20"});
  EXPECT_EQ(R.Code, 1) << R.Err;
  EXPECT_EQ(R.Out, "\n");
  EXPECT_EQ(R.Err, "");
}

TEST_F(CliBinary, FindsTextWithoutADisplay) {
  const funcs::TSFont Font{"DejaVu Sans", 10, funcs::clBlack, funcs::fsItalic};
  platform::TBitmap Hay;
  Hay.SetSize(120, 40);
  Hay.Canvas().Brush.Color = funcs::clWhite;
  // Reaches one pixel past the 120x40 bitmap on each side, so the outline falls outside and only
  // the white fill shows.
  Hay.Canvas().Rectangle(-1, -1, 121, 41);
  Hay.Canvas().SetFont(Font);
  Hay.Canvas().TextOut(7, 9, "Vexilla");
  // The size depends on the installed font, so it is measured while Font is still selected in the
  // canvas. Only the corner 7,9 is fixed.
  const std::string Hit = "7,9," + std::to_string(Hay.Canvas().TextWidth("Vexilla")) + "," +
                          std::to_string(Hay.Canvas().TextHeight("Vexilla"));
  Hay.SaveToFile(Dir.filePath("text.bmp").toStdString());

  const TRunResult R =
      Run({"text", "Vexilla", "--font", "DejaVu Sans;10;0,0,0;Italic;", "--in", "text.bmp"});
  EXPECT_EQ(R.Code, 0) << R.Err;
  EXPECT_EQ(R.Out, Hit + "\n");
}

TEST_F(CliBinary, ScreenAndClipboardSayTheyNeedX11) {
  struct TCase {
    QStringList Args;
    const char* Err;
  };
  // Without --in the search goes to the screen, so the first two cases expect the same message.
  // TCase is spelled out for each element because a range-for cannot deduce a list type from bare
  // nested braces.
  for (const TCase& C :
       {TCase{{"image", "pattern.bmp"},
              "brevant-find: --screen needs an X11 session (no X display found)\n"},
        TCase{{"image", "pattern.bmp", "--screen"},
              "brevant-find: --screen needs an X11 session (no X display found)\n"},
        TCase{{"text", "Ab", "--font", "Tahoma;8;0,0,0;", "--clipboard"},
              "brevant-find: --clipboard needs an X11 session (no X display found)\n"}}) {
    const TRunResult R = Run(C.Args);
    EXPECT_EQ(R.Code, 2) << C.Args.join(' ').toStdString();
    EXPECT_EQ(R.Out, "");
    EXPECT_EQ(R.Err, C.Err);
  }
}

TEST_F(CliBinary, UsageErrorsAndHelp) {
  TRunResult R = Run({"image", "pattern.bmp", "--transparent", "1,2,x"});
  EXPECT_EQ(R.Code, 2);
  EXPECT_EQ(R.Out, "");
  EXPECT_EQ(R.Err, "brevant-find: bad --transparent '1,2,x': want R,G,B, three numbers 0..255\n");

  R = Run({"image", "missing.bmp", "--in", "hay.bmp"});
  EXPECT_EQ(R.Code, 2);
  EXPECT_EQ(R.Err, "brevant-find: pattern file 'missing.bmp' not found\n");

  R = Run({"--help"});
  EXPECT_EQ(R.Code, 0);
  EXPECT_TRUE(R.Out.starts_with("Usage:\n")) << R.Out;
  EXPECT_EQ(R.Err, "");
}

TEST_F(CliBinary, VersionAndHelpWithoutADisplay) {
  TRunResult R = Run({"--version"});
  EXPECT_EQ(R.Code, 0);
  // The text is joined by literal concatenation, so BREVANT_VERSION has to be a string literal.
  EXPECT_EQ(R.Out, "brevant-find " BREVANT_VERSION "\n");
  EXPECT_EQ(R.Err, "");
  R = Run({"--help"});
  EXPECT_EQ(R.Code, 0);
  EXPECT_NE(R.Out.find("--version"), std::string::npos);
  EXPECT_EQ(R.Err, "");
}

TEST_F(CliBinary, ReadsStandardInput) {
  QFile Pattern(Dir.filePath("pattern.bmp")), Hay(Dir.filePath("hay.png"));
  ASSERT_TRUE(Pattern.open(QIODevice::ReadOnly));
  ASSERT_TRUE(Hay.open(QIODevice::ReadOnly));
  TRunResult R = Run({"image", "-", "--in", "hay.png"}, Pattern.readAll());
  EXPECT_EQ(R.Code, 0) << R.Err;
  EXPECT_EQ(R.Out, "4,3,3,2\n");
  // With --center only the middle of the hit is printed: 4 + 3/2 = 5 and 3 + 2/2 = 4 in whole
  // numbers.
  R = Run({"image", "pattern.bmp", "--in", "-", "--format", "lines", "--center"}, Hay.readAll());
  EXPECT_EQ(R.Code, 0) << R.Err;
  EXPECT_EQ(R.Out, "5,4\n");
  // No input is given this time, so the "-" pattern has zero bytes and must be reported as empty.
  R = Run({"image", "-", "--in", "hay.png"});
  EXPECT_EQ(R.Code, 2);
  EXPECT_EQ(R.Err, "brevant-find: pattern file is empty\n");
  // Standard input that never ends is refused once more has come than any picture may hold.
  R = Run({"image", "pattern.bmp", "--in", "-"}, {}, "/dev/zero");
  EXPECT_EQ(R.Code, 2);
  EXPECT_EQ(R.Err, "brevant-find: input file '-' (standard input) is too large\n");
}

// What Qt's image plugins say about a broken file stays out of the one line of the error.
TEST_F(CliBinary, BrokenPicturesGiveOneLine) {
  QImage Photo(64, 64, QImage::Format_RGB32);
  Photo.fill(qRgb(10, 200, 30));
  ASSERT_TRUE(Photo.save(Dir.filePath("photo.jpg"), "JPEG"));
  ASSERT_TRUE(Photo.save(Dir.filePath("photo.png"), "PNG"));
  for (const char* Name : {"photo.jpg", "photo.png"}) {
    QFile File(Dir.filePath(Name));
    ASSERT_TRUE(File.open(QIODevice::ReadWrite));
    QByteArray Bytes = File.readAll();
    // The headers stay, the data is broken.
    for (qsizetype I = Bytes.size() / 3; I < Bytes.size() - 4; I += 7)
      Bytes[I] = char(Bytes[I] ^ 0x5A);
    // Cuts off the last third as well. Of 900 bytes, 600 stay, and the changed ones among them
    // start at offset 300.
    Bytes.truncate(Bytes.size() * 2 / 3);
    // readAll left the position at the end, so without emptying the file the damaged bytes would
    // follow the intact picture.
    File.resize(0);
    File.write(Bytes);
    // Closing flushes the buffered bytes to disk before the other process opens the file.
    File.close();
    // The broken picture is tried first as the one searched, then as the pattern.
    for (const QStringList& Args : {QStringList{"image", "pattern.bmp", "--in", Name},
                                    QStringList{"image", Name, "--in", "hay.bmp"}}) {
      const TRunResult R = Run(Args);
      const std::string Shown = Args.join(' ').toStdString();
      EXPECT_EQ(R.Code, 2) << Shown << ": " << R.Err;
      EXPECT_TRUE(R.Err.starts_with("brevant-find: cannot read ")) << Shown << ": " << R.Err;
      EXPECT_NE(R.Err.find(Name), std::string::npos) << R.Err;
      // The first line break must be the last character, which means exactly one line. The prefix
      // check above rules out empty output.
      EXPECT_EQ(R.Err.find('\n'), R.Err.size() - 1) << Shown << ": " << R.Err;
    }
  }
}

} // namespace
